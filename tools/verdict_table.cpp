// The verdicts, each worded once.

#include "verdict_table.h"

#include <algorithm>

namespace {

// The lines of cannot-tell where it rests on more than the string ABI.
struct CannotTellLine {
  // stringAbi has no row here: lineWording() takes that reason's text from the row of cannot-tell
  // itself.
  CannotTellReason reason;
  std::string_view line;
};

// Built at the first call and kept until the program ends, so references to it and views of its
// text stay valid. Every other reason that is passed to lineWording() needs a row, as the search
// there dereferences what it finds.
const std::vector<CannotTellLine>& cannotTellLines() {
  static const std::vector<CannotTellLine> table = {
      {CannotTellReason::runtimeLoading,
       "{kind}{uses}, no DWARF of it shows SambaArray ({dwarf}): cannot tell which flavour it "
       "needs"},
      {CannotTellReason::ltoSlim,
       "GCC -flto object (slim): its names and code are GIMPLE in its .gnu.lto_* sections, which "
       "are not read: cannot tell whether it uses the library"},
      {CannotTellReason::debugModeNames,
       "{kind}its names show libstdc++'s debug mode ({debugModeNames}){because}, {uses}, "
       "{missing}: cannot tell which flavour it needs: most likely built in libstdc++'s debug "
       "mode (-D_GLIBCXX_DEBUG), which no flavour serves, but not sure: its debug-mode units "
       "need not be the ones that call the library, and no DWARF shows the layout of those "
       "that do"},
      {CannotTellReason::processNotSeen,
       "{kind}{uses}, but the libraries its process loads were not all looked at (see \"not "
       "seen\"): cannot tell which flavour it needs"},
      {CannotTellReason::dataNotSearched,
       "{kind}uses none of the library's names, but {unsearchedMiB} MiB of its loaded data lie "
       "beyond the {searchedMiB} MiB searched for the library's soname and names: cannot tell "
       "whether it loads the library at run time"},
  };
  return table;
}

// The wording with each fact replaced (or left out, without `fact`), and
// the words in square brackets kept only without it.
std::string worded(std::string_view wording,
                   const std::function<std::string(std::string_view)>* fact) {
  // One text serves two readers. "holds no SambaArray[ (in its DWARF or its names)], and" becomes
  // "holds no SambaArray, and" in a file's line, where `fact` is given, and "holds no SambaArray
  // (in its DWARF or its names), and" in the general meaning, where it is null. The brackets
  // themselves are dropped in both.
  std::string text;
  bool aside = false;
  for (std::size_t at = 0; at < wording.size(); ++at) {
    const char letter = wording[at];
    if (letter == '{') {
      // A brace that is never closed ends the text at that point.
      const std::size_t end = wording.find('}', at);
      if (end == std::string_view::npos) break;
      // `aside` is not asked here: a fact named inside square brackets would be put into a file's
      // line although the words around it are dropped. Keep facts out of the brackets.
      if (fact != nullptr) text += (*fact)(wording.substr(at + 1, end - at - 1));
      // Lands on the closing brace, and the loop's increment steps past it. What the fact returned
      // is never scanned, so braces in it are plain text.
      at = end;
    } else if (letter == '[' || letter == ']') {
      // A flag, not a depth: brackets do not nest, and the first closing one ends the aside.
      aside = letter == '[';
    } else if (!aside || fact == nullptr) {
      text += letter;
    }
  }
  return text;
}

// The lines of a file that defines the library's members itself, beside
// another copy of them: served where both are of one flavour.
constexpr std::string_view copyLines[] = {
    "defines the library's members itself ({copyFlavour} flavour, {copyNames} names){inProcess}, "
    "beside {against} of the {againstFlavour} flavour: served",
    "defines the library's members itself ({copyFlavour} flavour, {copyNames} names){inProcess}, "
    "beside {against} of the {againstFlavour} flavour: the copies interpose: not served (no "
    "flavour serves both)",
};

}  // namespace

// Relies on the order of `copyLines`: served first, and the interposing copies for whatever other
// verdict is passed.
std::string_view copyLineWording(Verdict verdict) {
  return copyLines[verdict == Verdict::served ? 0 : 1];
}

// Each row gives the verdict, its keyword, its status from 0 to 3 as combinedStatus() ranks them,
// its meaning, its line, and optionally a second line for a caller with no used names. An empty
// meaning is derived from the line by meaningOf(), so a row needs at least one of the two. A new
// verdict needs a row here, since infoOf() has no answer without one.
const std::vector<VerdictInfo>& verdicts() {
  static const std::vector<VerdictInfo> table = {
      {Verdict::unused,
       "unused",
       0,
       {},
       "{kind}{namedInDtNeeded}uses none of the library's names, holds no SambaArray[ (in its "
       "DWARF or its names)], and holds neither its soname nor its names as texts[ (as a program "
       "that loads it at run time does)]: either flavour serves it"},
      {Verdict::served, "served", 0,
       "of the library's string ABI, and the library exports every name it uses",
       "{kind}{stringAbi}{because}, {uses}, all exported: served"},
      {Verdict::needsLegacy, "needs-legacy", 1,
       "compiled with the legacy string: it needs the legacy flavour, package "
       "liborvandel0-legacy, and the library is not it or none is installed",
       "{kind}{stringAbi}{because}, {uses}, {missingOrNoRuntime}: not served (it needs the {abi} "
       "flavour): install {package}"},
      {Verdict::needsCxx11, "needs-c++11", 1,
       "compiled with the C++11 string: it needs the C++11 flavour, package liborvandel0, "
       "and the library is not it or none is installed",
       "{kind}{stringAbi}{because}, {uses}, {missingOrNoRuntime}: not served (it needs the {abi} "
       "flavour): install {package}"},
      {Verdict::lacksNames, "lacks-names", 1, "uses names that the library does not export",
       "{kind}{stringAbi}{because}, {uses}, {missing}: not served"},
      {Verdict::mixed, "mixed", 1,
       "its evidence shows both string ABIs (names against DWARF, names of the library of both, "
       "or units of both sizes) or a SambaArray of a size neither flavour has: no flavour serves "
       "it",
       "{kind}mixes the legacy and C++11 string ABIs{because}, {uses}: not served (no flavour "
       "serves it)"},
      {Verdict::needsLibstdcxx, "needs-libstdc++", 1,
       "built against LLVM's libc++, not libstdc++: no flavour serves it, it needs a build "
       "against libstdc++",
       "{kind}built against libc++{because}, {uses}: not served (no flavour serves it: it needs "
       "a build against libstdc++)"},
      {Verdict::otherMachine, "other-machine", 1,
       "uses the library, but is built for another machine or class than it: it "
       "cannot load it",
       "{machine}, not {target} like the library: cannot load it ({uses})",
       "{machine}, not {target} like the library: cannot load it"},
      {Verdict::otherSoname, "other-soname", 1,
       "needs another soname of the library (libOrvandel.so.1, say) in DT_NEEDED, and not "
       "libOrvandel.so.0: the loader loads that file for it, never this library",
       "{kind}needs {soname} (DT_NEEDED), another soname of the library: this libOrvandel.so.0 "
       "is never loaded for it: not served"},
      {Verdict::debugMode, "debug-mode", 1,
       "its DWARF gives SambaArray the layout of libstdc++'s debug mode (-D_GLIBCXX_DEBUG, "
       "std::__debug::list): no flavour serves it, it needs a build without -D_GLIBCXX_DEBUG",
       "{kind}built in libstdc++'s debug mode (-D_GLIBCXX_DEBUG){because}, {uses}: not served "
       "(no flavour serves it: it needs a build without -D_GLIBCXX_DEBUG; -D_GLIBCXX_ASSERTIONS "
       "keeps the layout)"},
      // Its line is a copy's (copyLineWording).
      {Verdict::ownCopy,
       "own-copy",
       1,
       "defines the library's members itself (a vendor's own copy), of another flavour than "
       "the library, or than the copy its process loads first: the copies interpose, and "
       "no flavour serves both",
       {}},
      {Verdict::cannotTell, "cannot-tell", 3,
       "uses the library, loads it at run time or holds its class, but nothing that covers "
       "the code that calls it (its names of the library, DWARF of the units that hold the "
       "calls, or the DWARF of a program that loads it at run time) shows which string ABI "
       "it was compiled with (the line names the likely flavour where other evidence suggests "
       "one, and why it is not sure); or its names show libstdc++'s debug mode and no DWARF "
       "shows the layout of the code that calls it; or a slim -flto object, whose names are "
       "not read; or it uses none of the library's names, but its loaded data is larger than "
       "what is searched; or the process of a program otherwise served or unused loads more "
       "than is looked at",
       "{kind}no string ABI shown{forTheCalls}{because}, {uses}, {missing}: cannot tell which "
       "flavour it needs{likely}",
       "{kind}holds SambaArray ({holding}) but calls none of the library's members{because}: "
       "cannot tell which flavour it needs{likely}"},
      // Worded by the reason it could not be read, on standard error.
      {Verdict::unreadable,
       "unreadable",
       2,
       "missing, unreadable, not an ELF object, or truncated or corrupt",
       {}},
  };
  return table;
}

// The verdict must have a row: the result of the search is dereferenced without a test for the
// end. The reference stays valid, as the table is static and const.
const VerdictInfo& infoOf(Verdict verdict) {
  const auto& table = verdicts();
  return *std::find_if(table.begin(), table.end(),
                       [&](const VerdictInfo& info) { return info.verdict == verdict; });
}

// Only unused leaves its meaning empty. Its line then serves for it, with {kind} and
// {namedInDtNeeded} left out and the bracketed words kept, so that text must read well both ways.
std::string meaningOf(const VerdictInfo& info) {
  return info.meaning.empty() ? worded(info.line, nullptr) : std::string(info.meaning);
}

// The reason is looked at only for cannot-tell and is ignored with other verdicts. It comes before
// `callsNoMember`, so a line chosen by its reason has no second form.
std::string_view lineWording(Verdict verdict, CannotTellReason reason, bool callsNoMember) {
  if (verdict == Verdict::cannotTell && reason != CannotTellReason::stringAbi) {
    const auto& lines = cannotTellLines();
    return std::find_if(lines.begin(), lines.end(),
                        [&](const CannotTellLine& line) { return line.reason == reason; })
        ->line;
  }
  const VerdictInfo& info = infoOf(verdict);
  // Most rows have no second line and use the first for both cases. other-machine has one, which
  // drops the closing "({uses})" for a file that uses no names.
  return callsNoMember && !info.lineCallingNoMember.empty() ? info.lineCallingNoMember : info.line;
}

std::string lineOf(std::string_view wording,
                   const std::function<std::string(std::string_view)>& fact) {
  return worded(wording, &fact);
}

// The names come in the order of the text, repeats included: the runtimeLoading line gives kind,
// uses, dwarf. They are views into `wording`, whose characters must outlive the result.
std::vector<std::string_view> factsOf(std::string_view wording) {
  std::vector<std::string_view> facts;
  for (auto at = wording.find('{'); at != std::string_view::npos; at = wording.find('{', at)) {
    const auto end = wording.find('}', at);
    facts.push_back(wording.substr(at + 1, end - at - 1));
    at = end;
  }
  return facts;
}

// Gathers the three sources of wordings: the rows of the verdicts, the reasons of cannot-tell and
// the copies' lines. A wording kept in a fourth place must be added here too, or whoever goes
// through this list will miss it.
std::vector<std::string_view> lineWordings() {
  std::vector<std::string_view> wordings;
  for (const auto& info : verdicts()) {
    for (const auto wording : {info.line, info.lineCallingNoMember}) {
      // own-copy and unreadable have no line in their rows, and many rows have no second one.
      if (!wording.empty()) wordings.push_back(wording);
    }
  }
  for (const auto& line : cannotTellLines()) wordings.push_back(line.line);
  for (const auto line : copyLines) wordings.push_back(line);
  return wordings;
}

// The worse of two statuses, though not the larger number: from best to worst the order is 0, 3,
// 1, 2. So 3 with 1 gives 1 (rank 1 against 2), and 0 with 3 gives 3. Starting from 0 and
// combining file by file gives the status of them all, in whatever order the files come.
int combinedStatus(int left, int right) {
  const auto rank = [](int status) {
    constexpr int ranks[] = {0, 2, 3, 1};  // by status 0, 1, 2, 3
    // The range is tested before the array is indexed. A status outside 0 to 3 ranks with 2, the
    // worst.
    return status >= 0 && status <= 3 ? ranks[status] : 3;
  };
  // On equal rank the left one stays, which matters only for statuses outside the range: 2 with 7
  // gives 2, and 7 with 2 gives 7.
  return rank(left) >= rank(right) ? left : right;
}
