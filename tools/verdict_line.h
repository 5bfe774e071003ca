// The line that gives a caller's verdict: the file, what its facts show,
// and what that means for it.
//
//   verdictLine("prog", caller, library, decision);
//   // "prog: legacy string ABI (...), uses 3 of the library's names, all exported: served"

#ifndef ORVANDEL_TOOLS_VERDICT_LINE_H
#define ORVANDEL_TOOLS_VERDICT_LINE_H

#include <string>
#include <string_view>

#include "verdict.h"

// Whether a wording may name this fact in braces.
bool isLineFact(std::string_view name);

std::string verdictLine(const std::string& path, const CallerFacts& caller,
                        const LibraryFacts& library, const Decision& decision);

// The line of a file that defines the library's members itself, judged
// `verdict` (served or own-copy) beside the copy at `againstPath`, in the
// process of `program` unless that is empty.
//
//   copyLine("libvendor.so.1", vendorCopy, "/usr/lib/.../libOrvandel.so.0", runtime,
//            "/opt/vendor/bin/app", Verdict::ownCopy);
//   // "libvendor.so.1: defines the library's members itself (legacy flavour, 19 names), ..."
std::string copyLine(const std::string& path, const LibraryFacts& copy,
                     const std::string& againstPath, const LibraryFacts& against,
                     const std::string& program, Verdict verdict);

#endif  // ORVANDEL_TOOLS_VERDICT_LINE_H
