// The verdict line, worded from the verdict.

#include "verdict_line.h"

#include "fact_phrases.h"
#include "known_libraries.h"

std::string verdictLine(const std::string& path, const CallerFacts& caller,
                        const LibraryFacts& library, const Decision& decision) {
  const std::string evidence = evidenceOf(caller, decision);
  const std::string because = evidence.empty() ? "" : " (" + evidence + ")";
  const std::string uses = decision.loadsAtRunTime ? runtimePhrase(caller) : usesPhrase(caller);
  const std::string kind = caller.kind.debugFile ? "separate debug file, " : "";
  switch (decision.verdict) {
    case Verdict::otherSoname:
      return path + ": " + kind + "needs " + caller.otherSoname +
             " (DT_NEEDED), another soname of the library: this libOrvandel.so.0 is never "
             "loaded for it: not served";
    case Verdict::otherMachine:
      return path + ": " + describe(caller.kind) + ", not " + describeTarget(library.kind) +
             " like the library: cannot load it" +
             (caller.usedNames.empty() ? "" : " (" + uses + ")");
    case Verdict::unused:
      return path + ": " + kind +
             (caller.needsLibrary ? "names libOrvandel.so.0 in DT_NEEDED but uses" : "uses") +
             " none of the library's names, holds no SambaArray, and holds neither its soname nor "
             "its names as texts: either flavour serves it";
    case Verdict::served:
      return path + ": " + kind + nameOf(decision.abi) + " string ABI" + because + ", " + uses +
             ", all exported: served";
    case Verdict::needsLegacy:
    case Verdict::needsCxx11:
      return path + ": " + kind + nameOf(decision.abi) + " string ABI" + because + ", " + uses +
             ", " + (library.builtIn ? "no runtime installed" : missingPhrase(decision)) +
             ": not served (it needs the " + nameOf(decision.abi) + " flavour): install " +
             packageFor(decision.abi, caller.kind);
    case Verdict::lacksNames:
      return path + ": " + kind +
             (decision.abi == StringAbi::neutral
                  ? std::string("no string ABI shown")
                  : nameOf(decision.abi) + std::string(" string ABI")) +
             because + ", " + uses + ", " + missingPhrase(decision) + ": not served";
    case Verdict::mixed:
      return path + ": " + kind + "mixes the legacy and C++11 string ABIs" + because + ", " + uses +
             ": not served (no flavour serves it)";
    case Verdict::debugMode:
      return path + ": " + kind + "built in libstdc++'s debug mode (-D_GLIBCXX_DEBUG)" + because +
             ", " + uses +
             ": not served (no flavour serves it: it needs a build without -D_GLIBCXX_DEBUG; "
             "-D_GLIBCXX_ASSERTIONS keeps the layout)";
    case Verdict::needsLibstdcxx:
      return path + ": " + kind + "built against libc++" + because + ", " + uses +
             ": not served (no flavour serves it: it needs a build against libstdc++)";
    case Verdict::cannotTell:
      switch (decision.unknown) {
        case Decision::Unknown::stringAbi:
          break;
        case Decision::Unknown::runtimeLoading:
          return path + ": " + kind + uses + ", no DWARF of it shows SambaArray (" +
                 dwarfPhrase(caller) + "): cannot tell which flavour it needs";
        case Decision::Unknown::ltoSlim:
          return path +
                 ": GCC -flto object (slim): its names and code are GIMPLE in its .gnu.lto_* "
                 "sections, which are not read: cannot tell whether it uses the library";
        case Decision::Unknown::debugModeNames:
          return path + ": " + kind + "its names show libstdc++'s debug mode (" +
                 debugModeNamesOf(caller) + ")" + because + ", " + uses + ", " +
                 missingPhrase(decision) +
                 ": cannot tell which flavour it needs: most likely built in libstdc++'s debug "
                 "mode (-D_GLIBCXX_DEBUG), which no flavour serves, but not sure: its debug-mode "
                 "units need not be the ones that call the library, and no DWARF shows the "
                 "layout of those that do";
        case Decision::Unknown::processNotSeen:
          return path + ": " + kind + uses +
                 ", but the libraries its process loads were not all looked at (see \"not "
                 "seen\"): cannot tell which flavour it needs";
        case Decision::Unknown::dataNotSearched:
          return path + ": " + kind + "uses none of the library's names, but " +
                 std::to_string(caller.runtimeLoading.bytesNotSearched >> 20) +
                 " MiB of its loaded data lie beyond the " +
                 std::to_string(maximumDataBytes >> 20) +
                 " MiB searched for the library's soname and names: cannot tell whether it "
                 "loads the library at run time";
      }
      if (caller.usedNames.empty() && caller.usedNamesLeftOut == 0 &&
          caller.usedNamesTooLong == 0) {
        return path + ": " + kind + "holds SambaArray (" + holdingOf(caller) +
               ") but calls none of the library's members" + because +
               ": cannot tell which flavour it needs" + likelyPhrase(caller, decision);
      }
      return path + ": " + kind + "no string ABI shown" +
             (decision.likely == StringAbi::neutral ? "" : " for the code that calls the library") +
             because + ", " + uses + ", " + missingPhrase(decision) +
             ": cannot tell which flavour it needs" + likelyPhrase(caller, decision);
    case Verdict::ownCopy:  // worded where copies are compared
    case Verdict::unreadable:
      break;
  }
  return path + ": " + std::string(infoOf(decision.verdict).keyword);
}
