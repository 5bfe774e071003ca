// The --help text, ending with the table of verdicts.

#include <algorithm>

#include "report.h"

// Builds the --help text as one string per line, without newlines, in three stages: fixed usage
// text with the default library's path on a line of its own, one entry for each element of
// verdicts(), and a fixed closing part on exit status and limits. Only the verdict entries are
// wrapped by code; the fixed lines are broken by hand, and a long library path is left whole. A
// verdict added to verdicts() therefore appears here without an edit, while the statuses explained
// in the closing part are literals to be kept in step by hand.
std::vector<std::string> helpText(const std::string& defaultLibrary) {
  std::vector<std::string> lines = {
      "usage: orvandel-compat [OPTION]... CALLER|DIRECTORY...",
      "",
      "Tells whether libOrvandel.so.0 serves programs that are already built, and",
      "which of its two flavours they need. For each CALLER (an ELF program, shared",
      "object, object file or separate debug file) it reads the names the caller",
      "leaves for the library to define, the std::string every name in it shows",
      "(g++'s legacy copy-on-write one or the C++11 one, read from the mangled",
      "names, never demangled), the libraries it needs (DT_NEEDED), and the size",
      "of SambaArray in its DWARF or in its debug file found by build-id. The",
      "compiler named in .comment is shown as context only. It prints one line per",
      "caller; the names the library lacks follow on indented lines.",
      "",
      "A program that holds the library's soname or names as texts in its loaded",
      "data (as dlopen and dlsym take them) loads it at run time: its DWARF decides.",
      "",
      "For a DIRECTORY it checks every ELF file below it that uses the library (its",
      "names, DT_NEEDED, or texts), without following symbolic links or entering",
      "other file systems, skips core dumps, and says how many it found. A link to a",
      "file outside the tree is checked by its name; what it did not search (another",
      "file system, a link to a directory outside the tree) it names, with",
      "--porcelain as \"not-searched PATH\"; such a line makes the exit status at",
      "least 3.",
      "",
      "Each caller is checked against the libOrvandel.so.0 installed for its own",
      "machine, as Debian installs it, found from where this command is:",
      "  " + defaultLibrary,
      "(TRIPLET: i386-linux-gnu, x86_64-linux-gnu, ...), else the one in the library",
      "directory this command was built for, or beside it, if that is for the",
      "caller's machine. With none installed for the caller's machine it says so,",
      "and answers from both flavours' names, built into this command: needs-legacy",
      "or needs-c++11 then names the package to install.",
      "",
      "A program is judged as the process the loader builds for it, found by ld.so's",
      "rules without running it (DT_NEEDED, DT_RPATH, DT_RUNPATH, $ORIGIN, $LIB,",
      "$PLATFORM, /etc/ld.so.cache, the default directories): against the",
      "libOrvandel.so.0 its own search reaches first, and with every file of it that",
      "calls or defines the library's members. The library checked against stands",
      "for the system's copy. Not seen: LD_LIBRARY_PATH, LD_PRELOAD,",
      "/etc/ld.so.preload, dlopen, hwcap subdirectories.",
      "",
      "Options:",
      "  --library=LIB, --library LIB",
      "                   check every caller against LIB instead",
      "  --debug-dir=DIR, --debug-dir DIR",
      "                   where debug files are found by build-id",
      "                   (DIR/.build-id/xx/yyyy.debug); by default /usr/lib/debug",
      "  --porcelain      print only one line per caller: VERDICT, a space, the file",
      "  -h, --help       print this text",
      "  --version        print the version",
      "  --               the arguments that follow are files, even if they start",
      "                   with -",
      "",
      "Verdicts (the keyword of --porcelain, and each one's exit status):",
  };
  // Each meaning wrapped to 80 columns, under its keyword and status.
  constexpr std::size_t indent = 21;
  constexpr std::size_t width = 80;
  for (const auto& info : verdicts()) {
    std::string line = "  " + std::string(info.keyword);
    // Pads the keyword to column 18; the status digit and two spaces then fill the line to indent,
    // 21. "needs-legacy" takes 2 + 12 columns and gets 4 spaces. This relies on a status of one
    // digit and a keyword of at most 16 characters, as resize would cut a longer one.
    line.resize(indent - 3, ' ');
    line += std::to_string(info.status) + "  ";
    // Kept in a named string because words is only a view into it and is read until the loop ends.
    const std::string meaning = meaningOf(info);
    std::string_view words = meaning;
    while (!words.empty()) {
      // The last word has no space after it, so find returns npos and min turns that into the
      // length of what is left.
      const auto end = std::min(words.find(' '), words.size());
      // The 1 is the space before the word: a line of 70 columns still takes a word of 9, but one
      // of 10 starts a new line. A line no longer than indent holds no word yet, so it takes its
      // first one whatever the length; otherwise an overlong word would leave a line without words
      // before it.
      if (line.size() > indent && line.size() + 1 + end > width) {
        lines.push_back(line);
        line = std::string(indent, ' ');
      } else if (line.size() > indent) {
        line += ' ';
      }
      line += words.substr(0, end);
      // Drops the word and the space after it; the bound keeps the last word, which has no such
      // space, from removing more than is left.
      words.remove_prefix(std::min(end + 1, words.size()));
    }
    // The loop stores a line only when the next word does not fit, so the last one is still to be
    // added.
    lines.push_back(line);
  }
  // The limits in this text are literals, not taken from the constants: changing
  // maximumShownNameLength, for one, leaves the 200 here as it is.
  lines.insert(
      lines.end(),
      {"", "Exit status: 2 if a file could not be read (or on a usage error or a write",
       "error), else 1 if a caller is not served, else 3 if for one it cannot tell,", "else 0.", "",
       "Memory is bounded per file: tables of at most 64 MiB and debug sections of at",
       "most 256 MiB are read, never a whole file, and at most 256 MiB of loaded data",
       "searched; at most 32 names the library lacks are listed, each cut to 200",
       "bytes. DWARF is read by a child process under a memory and time limit: a",
       "file whose DWARF it cannot read gets cannot-tell, and a sweep goes on. Where",
       "it can be wrong: CAVEATS in orvandel-compat(1). Package: liborvandel-tools."});
  return lines;
}
