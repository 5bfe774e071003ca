// Everything orvandel-compat prints: the line of each library and caller,
// worded from the verdict table (verdict_table.h) with the file's facts,
// and the --help text; all of it written through Output, which escapes
// every byte from a file (escaped_output.h).
//
//   Output out;
//   printCaller(out, "prog", caller, library, decide(caller, library), "/usr/lib/debug", false);

#ifndef ORVANDEL_TOOLS_REPORT_H
#define ORVANDEL_TOOLS_REPORT_H

#include <string>
#include <string_view>
#include <vector>

#include "escaped_output.h"
#include "verdict.h"

// A directory sweep's line for a part of the tree it did not search (a
// directory on another file system, a symbolic link to a directory or an
// ELF file outside the tree), and the exit status that line gives: as
// cannot-tell, since a caller may be there.
constexpr std::string_view notSearchedKeyword = "not-searched";
constexpr int notSearchedStatus = 3;

// Of the names the library lacks, at most this many are listed, each cut
// to this many bytes; the rest are counted ("and 12 more").
constexpr std::size_t maximumListedNames = 32;
constexpr std::size_t maximumShownNameLength = 200;

void printLibrary(Output& out, const std::string& path, const LibraryFacts& library);

// The verdict line and, unless porcelain, the lines that follow it: the
// names the library lacks, or what was looked at when nothing decides.
void printCaller(Output& out, const std::string& path, const CallerFacts& caller,
                 const LibraryFacts& library, const Decision& decision,
                 const std::string& debugRoot, bool porcelain);

void printUnreadable(Output& out, const std::string& path, std::string_view problem,
                     bool porcelain);

// The --help text, ending with the table of verdicts.
std::vector<std::string> helpText(const std::string& defaultLibrary);

#endif  // ORVANDEL_TOOLS_REPORT_H
