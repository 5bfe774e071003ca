// The lines printed for a library and for each caller: the verdict line and
// the lines below it.

#include "report.h"

#include <algorithm>

#include "fact_phrases.h"
#include "verdict_line.h"

namespace {

// Context, not evidence: a g++ before 5 had only the legacy string, but the
// objects of a program need not all come from the compiler .comment names.
std::string olderGccNote(const std::string& comment) {
  // Only strings of GCC's own form are judged; a .comment text from another compiler gets no note.
  if (comment.rfind("GCC: ", 0) != 0) return {};
  // The version is taken as the text after the last space, so "GCC: (GNU) 4.8.5" yields "4.8.5".
  // The size check keeps both character reads below, at version + 1 and version + 2, inside the
  // string.
  const auto version = comment.find_last_of(' ');
  if (version == std::string::npos || version + 2 >= comment.size()) return {};
  const char major = comment[version + 1];
  // A dot right after the first digit means a one-digit major version: "4.8.5" gets the note,
  // while "12.2.0" fails here because '2' follows the '1'.
  const bool single = comment[version + 2] == '.';
  return single && major >= '2' && major <= '4' ? " (a g++ before 5: it had only the legacy string)"
                                                : "";
}

}  // namespace

void printLibrary(Output& out, const std::string& path, const LibraryFacts& library) {
  // The mix is tested first because a single flavour value cannot describe it; library.flavour is
  // consulted only when the library is not mixed.
  std::string flavour = library.mixedFlavour ? "a mix of both flavours"
                        : library.flavour == StringAbi::neutral
                            ? "neither flavour (no string-bearing names)"
                            : std::string("the ") + nameOf(library.flavour) + " flavour";
  out.line("library " + path + ": " + describe(library.kind) + ", " + flavour + " (" +
           std::to_string(library.exports.size()) + " names)");
}

void printCaller(Output& out, const std::string& path, const CallerFacts& caller,
                 const LibraryFacts& library, const Decision& decision,
                 const std::string& debugRoot, bool porcelain) {
  // Porcelain output is exactly one line per caller, keyword first, so the missing names and the
  // advice below are left out.
  if (porcelain) {
    out.line(std::string(infoOf(decision.verdict).keyword) + " " + path);
    return;
  }
  out.line(verdictLine(path, caller, library, decision));
  const std::size_t listed = std::min(decision.missing.size(), maximumListedNames);
  for (std::size_t index = 0; index < listed; ++index) {
    out.line("    " + cut(shown(decision.missing[index])));
  }
  // listed is at most missing.size(), so the subtraction cannot wrap. Names counted in
  // missingTooLong are not in the list and are added here: 40 missing and 5 too long give 40 - 32
  // + 5 = 13 more.
  const std::size_t unlisted = decision.missing.size() - listed + decision.missingTooLong;
  if (unlisted > 0) {
    out.line("    and " + std::to_string(unlisted) + " more" +
             (decision.missingTooLong > 0
                  ? " (" + std::to_string(decision.missingTooLong) + " longer than " +
                        std::to_string(maximumNameLength) + " bytes)"
                  : std::string()));
  }
  // Everything below explains an undecided verdict; any other verdict ends with the missing names,
  // if there are any.
  if (decision.verdict != Verdict::cannotTell) return;
  if (decision.unknown == Decision::Unknown::ltoSlim) {
    out.line(
        "    to find out: check the program or library it is linked into, or build it with "
        "-ffat-lto-objects");
    return;
  }
  // These two cases end without the evidence lines or a suggestion.
  if (decision.unknown == Decision::Unknown::dataNotSearched ||
      decision.unknown == Decision::Unknown::processNotSeen) {
    return;
  }
  const std::string others = marksOf(caller.otherNames, true);
  // An empty marks text means no other name showed a string ABI; "both" needs a nonzero count of
  // each.
  out.line("    looked at: " + plural(caller.symbols, "symbol name") + " (" +
           (others.empty() ? std::string("none shows a std::string of either ABI")
            : caller.otherNames.legacy > 0 && caller.otherNames.cxx11 > 0
                ? "both string ABIs: " + others
                : "other names: " + others) +
           "); " + dwarfPhrase(caller));
  for (const auto& compiler : caller.compilers) {
    out.line("    compiled by (.comment): " + compiler + olderGccNote(compiler));
  }
  // Tested before the doubt, so for debug-mode names this advice is given whatever decision.doubt
  // holds.
  if (decision.unknown == Decision::Unknown::debugModeNames) {
    out.line(
        "    to find out: ask who built it whether its parts were compiled with "
        "-D_GLIBCXX_DEBUG (none that uses SambaArray may be), or install its debug symbols "
        "and run this again: the DWARF of the units that call the library shows their layout");
    return;
  }
  if (decision.doubt == Doubt::dwarfNotCovering || decision.doubt == Doubt::holdsOnly ||
      decision.doubt == Doubt::unmarkedCalls) {
    out.line(
        "    to find out: ask who built it which std::string each of its parts was compiled "
        "with, or build the parts that use SambaArray with -g: g++ 5 or later compiles the "
        "C++11 one unless told -D_GLIBCXX_USE_CXX11_ABI=0");
    return;
  }
  // The fallback for every remaining doubt: it points at debugRoot, where the debug symbols are
  // looked up by build-id.
  out.line(
      "    to find out: install its debug symbols (the -dbgsym package, found by build-id under " +
      debugRoot +
      "/.build-id) and run this again, or ask who built it which std::string it "
      "used: g++ 5 or later compiles the C++11 one unless told -D_GLIBCXX_USE_CXX11_ABI=0");
}

void printUnreadable(Output& out, const std::string& path, std::string_view problem,
                     bool porcelain) {
  // The keyword line is added only for porcelain, so its reader still gets a line for this path;
  // the problem itself is reported as an error in both modes.
  if (porcelain) out.line(std::string(infoOf(Verdict::unreadable).keyword) + " " + path);
  out.error(path + ": " + std::string(problem));
}
