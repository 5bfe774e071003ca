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

#endif  // ORVANDEL_TOOLS_VERDICT_LINE_H
