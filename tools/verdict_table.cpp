// The verdicts, each described once.

#include "verdict_table.h"

#include <algorithm>

const std::vector<VerdictInfo>& verdicts() {
  static const std::vector<VerdictInfo> table = {
      {Verdict::unused, "unused", 0,
       "uses none of the library's names, holds no SambaArray (in its DWARF or its names), "
       "and holds neither its soname nor its names as texts (as a program that loads it at "
       "run time does): either flavour serves it"},
      {Verdict::served, "served", 0,
       "of the library's string ABI, and the library exports every name it uses"},
      {Verdict::needsLegacy, "needs-legacy", 1,
       "compiled with the legacy string: it needs the legacy flavour, package "
       "liborvandel0-legacy, and the library is not it or none is installed"},
      {Verdict::needsCxx11, "needs-c++11", 1,
       "compiled with the C++11 string: it needs the C++11 flavour, package liborvandel0, "
       "and the library is not it or none is installed"},
      {Verdict::lacksNames, "lacks-names", 1, "uses names that the library does not export"},
      {Verdict::mixed, "mixed", 1,
       "its evidence shows both string ABIs (names against DWARF, or units of both sizes): no "
       "flavour serves it"},
      {Verdict::needsLibstdcxx, "needs-libstdc++", 1,
       "built against LLVM's libc++, not libstdc++: no flavour serves it, it needs a build "
       "against libstdc++"},
      {Verdict::otherMachine, "other-machine", 1,
       "uses the library, but is built for another machine or class than it: it "
       "cannot load it"},
      {Verdict::otherSoname, "other-soname", 1,
       "needs another soname of the library (libOrvandel.so.1, say) in DT_NEEDED: this "
       "libOrvandel.so.0 is never loaded for it"},
      {Verdict::debugMode, "debug-mode", 1,
       "its DWARF gives SambaArray the layout of libstdc++'s debug mode (-D_GLIBCXX_DEBUG, "
       "std::__debug::list): no flavour serves it, it needs a build without -D_GLIBCXX_DEBUG"},
      {Verdict::ownCopy, "own-copy", 1,
       "defines the library's members itself (a vendor's own copy), of another flavour than "
       "the library, or than the copy its process loads beside it: the copies interpose, and "
       "no flavour serves both"},
      {Verdict::cannotTell, "cannot-tell", 3,
       "uses the library, loads it at run time or holds its class, but nothing that covers "
       "the code that calls it (its names of the library, DWARF of the units that hold the "
       "calls, or the DWARF of a program that loads it at run time) shows which string ABI "
       "it was compiled with; or a slim -flto object, whose names are not read; the line "
       "names the likely flavour where other evidence suggests one; or its names show "
       "libstdc++'s debug mode and no DWARF shows the layout of the code that calls it"},
      {Verdict::unreadable, "unreadable", 2,
       "missing, unreadable, not an ELF object, or truncated or corrupt"},
  };
  return table;
}

const VerdictInfo& infoOf(Verdict verdict) {
  const auto& table = verdicts();
  return *std::find_if(table.begin(), table.end(),
                       [&](const VerdictInfo& info) { return info.verdict == verdict; });
}

int combinedStatus(int left, int right) {
  const auto rank = [](int status) {
    constexpr int ranks[] = {0, 2, 3, 1};  // by status 0, 1, 2, 3
    return status >= 0 && status <= 3 ? ranks[status] : 3;
  };
  return rank(left) >= rank(right) ? left : right;
}
