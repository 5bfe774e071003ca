// The verdicts of orvandel-compat, each described once: the keyword of its
// machine-readable line, its exit status, and what it means, for --help
// and the manual page.
//
//   infoOf(Verdict::cannotTell).keyword;  // "cannot-tell"
//   infoOf(Verdict::cannotTell).status;   // 3
//   combinedStatus(1, 3);                 // 1

#ifndef ORVANDEL_TOOLS_VERDICT_TABLE_H
#define ORVANDEL_TOOLS_VERDICT_TABLE_H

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

struct VerdictInfo {
  Verdict verdict;
  std::string_view keyword;
  int status;
  std::string_view meaning;
};

const std::vector<VerdictInfo>& verdicts();
const VerdictInfo& infoOf(Verdict verdict);

// The exit status for several files: 2 if any could not be read, else 1 if
// any is not served, else 3 if any cannot be told, else 0.
int combinedStatus(int left, int right);

#endif  // ORVANDEL_TOOLS_VERDICT_TABLE_H
