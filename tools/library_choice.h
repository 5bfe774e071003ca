// Which libOrvandel.so.0 each caller is checked against. Given one
// (--library), that one for every caller. Otherwise the runtime installed
// for the caller's own machine, as Debian installs it, found from this
// command's directory so that an unpacked tree answers like an installed
// one: BINDIR/../lib/TRIPLET/libOrvandel.so.0 (/usr/lib/i386-linux-gnu/ for
// an i386 caller of /usr/bin/orvandel-compat), then the library directory
// this command was built for and the command's own directory (a build tree),
// where the library there is for the caller's machine. With none, the names
// each flavour exports, built into the command, and the verdict says which
// package to install.
//
//   LibraryChoice libraries(out, false, "/usr/bin", "../lib/i386-linux-gnu");
//   const LibraryFacts& library = libraries.forCaller(caller);
//   decideAgainst(caller, library).verdict;  // Verdict::needsLegacy

#ifndef ORVANDEL_TOOLS_LIBRARY_CHOICE_H
#define ORVANDEL_TOOLS_LIBRARY_CHOICE_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "report.h"
#include "verdict.h"

class LibraryChoice {
 public:
  // Looks for each caller's runtime from `commandDirectory`; `libraryDirectory`
  // is the build's library directory relative to it.
  LibraryChoice(Output& out, bool porcelain, std::string commandDirectory,
                std::string libraryDirectory);
  // Checks every caller against this one.
  LibraryChoice(Output& out, bool porcelain, LibraryFacts only);

  // The library to check the caller against, said on its first use unless
  // porcelain or not `announce` (a sweep says it only before a caller it
  // prints). Throws ElfError if the one found cannot be read.
  const LibraryFacts& forCaller(const CallerFacts& caller, bool announce = true);

  // Where a caller of this machine's runtime is looked for, in order.
  [[nodiscard]] std::vector<std::string> candidatesFor(const ElfKind& kind) const;

 private:
  const LibraryFacts* installed(const std::string& path);

  Output& out_;
  bool porcelain_;
  std::string commandDirectory_;
  std::string libraryDirectory_;
  std::unique_ptr<LibraryFacts> only_;
  std::map<std::string, LibraryFacts> read_;     // by path
  std::set<std::string> announced_;              // the paths of those said
  std::map<std::string, LibraryFacts> builtIn_;  // by machine, as describeTarget says it
};

// decide(), or, against the built-in names, the verdict of what the caller
// needs: needs-legacy or needs-c++11 where its flavour exports every name it
// uses (nothing installed serves it), and otherwise what decide() says.
Decision decideAgainst(const CallerFacts& caller, const LibraryFacts& library);

#endif  // ORVANDEL_TOOLS_LIBRARY_CHOICE_H
