// The verdicts of orvandel-compat, each worded once: the keyword of its
// machine-readable line, its exit status, what it means (for --help and the
// manual page, whose test holds the page to these words), and the words of
// the line it prints for a caller, into which the printer puts the file's
// facts.
//
//   infoOf(Verdict::cannotTell).keyword;  // "cannot-tell"
//   infoOf(Verdict::cannotTell).status;   // 3
//   combinedStatus(1, 3);                 // 1
//   lineOf("needs {soname}[ in DT_NEEDED]", fact);  // "needs libOrvandel.so.1"
//   meaningOf(infoOf(Verdict::unused));   // "uses none of the library's names, ..."

#ifndef ORVANDEL_TOOLS_VERDICT_TABLE_H
#define ORVANDEL_TOOLS_VERDICT_TABLE_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class Verdict {
  unused,       // uses none of the library's names
  served,       // of the library's flavour, and it exports every name used
  needsLegacy,  // of the other string ABI
  needsCxx11,
  lacksNames,      // uses names the library does not export
  mixed,           // evidence of both string ABIs
  needsLibstdcxx,  // built against libc++: neither flavour serves it
  otherMachine,    // cannot load the library at all
  cannotTell,      // uses the library, but nothing shows which string ABI
  unreadable,      // not read: missing, not ELF, corrupt, too large
  otherSoname,     // needs another soname of the library: this one is never loaded for it
  debugMode,       // its DWARF shows libstdc++'s debug-mode layout: neither flavour serves it
  ownCopy,         // defines the members itself, of another flavour than the copy beside it
};

// What cannot-tell rests on, where it is not the string ABI alone.
enum class CannotTellReason {
  stringAbi,        // it uses the library, nothing shows its string ABI
  runtimeLoading,   // it loads the library at run time, and no DWARF shows its SambaArray
  ltoSlim,          // a slim -flto object, whose names are not read
  dataNotSearched,  // no use shown, but not all of its loaded data was searched
  debugModeNames,   // its names show libstdc++'s debug mode, DWARF does not show its layout
  processNotSeen,   // served or unused as a file, but its load tree passed the bounds
};

// The wording of a line is its words after "FILE: ", with the file's facts
// in braces ("{uses}": how many of the library's names it uses; the printer
// names them in verdict_line.cpp) and words in square brackets that only
// the meaning gives ("holds no SambaArray[ (in its DWARF or its names)]").
struct VerdictInfo {
  Verdict verdict;
  std::string_view keyword;
  int status;
  // What it means; where empty, its line's words and asides, without the
  // facts.
  std::string_view meaning;
  // Its line; empty where its lines are a copy's (own-copy: copyLineWording)
  // or it is worded by its reason (unreadable).
  std::string_view line;
  // Its line for a file that calls none of the library's members, where
  // that is another.
  std::string_view lineCallingNoMember = {};
};

const std::vector<VerdictInfo>& verdicts();
const VerdictInfo& infoOf(Verdict verdict);

// What a verdict means, for --help and the manual page.
std::string meaningOf(const VerdictInfo& info);

// The wording of the line of a verdict, by what cannot-tell rests on and
// whether the file calls any of the library's members; empty where the
// verdict has none here.
std::string_view lineWording(Verdict verdict, CannotTellReason reason, bool callsNoMember);

// The wording of the line of a file that defines the library's members
// itself, beside another copy: served, or own-copy.
std::string_view copyLineWording(Verdict verdict);

// The line a wording gives: each fact in braces replaced by fact(name),
// the words in square brackets left out.
std::string lineOf(std::string_view wording,
                   const std::function<std::string(std::string_view)>& fact);

// The facts a wording names, in its order.
std::vector<std::string_view> factsOf(std::string_view wording);

// Every wording of a line in the table.
std::vector<std::string_view> lineWordings();

// The exit status for several files: 2 if any could not be read, else 1 if
// any is not served, else 3 if any cannot be told, else 0.
int combinedStatus(int left, int right);

#endif  // ORVANDEL_TOOLS_VERDICT_TABLE_H
