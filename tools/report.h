// Everything orvandel-compat prints, worded from the verdict in one place
// and written through one routine that escapes every byte that is not
// plain text, whatever the locale: names and paths come from files, and a
// name with ESC, CR or a newline in it must not act on the terminal or
// forge a line.
//
//   escaped("a\nb\x1b[2J\xc2\x9b");  // "a\\x0ab\\x1b[2J\\xc2\\x9b"

#ifndef ORVANDEL_TOOLS_REPORT_H
#define ORVANDEL_TOOLS_REPORT_H

#include <string>
#include <string_view>
#include <vector>

#include "verdict.h"

// The bytes with every C0 control, DEL and C1 control (a byte 0x80-0x9f
// that is not part of a UTF-8 character, and U+0080-U+009F in UTF-8)
// written as \xNN, and a backslash as \\. Other UTF-8 characters are kept.
std::string escaped(std::string_view bytes);

// Standard output and standard error, every line escaped. A failed write is
// remembered, so that finish() can report it and the command exit 2.
class Output {
 public:
  void line(std::string_view text);
  // "orvandel-compat: TEXT" on standard error.
  void error(std::string_view text);
  // Flushes standard output; false, after saying so on standard error, if
  // any write to it failed.
  bool finish();

 private:
  int writeError_ = 0;
};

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
