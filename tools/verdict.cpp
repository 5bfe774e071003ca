// The decision, from the facts alone.

#include "verdict.h"

#include <algorithm>

namespace {

Claim claimOf(std::size_t legacy, std::size_t cxx11) {
  if (legacy > 0 && cxx11 > 0) return Claim::both;
  if (legacy > 0) return Claim::legacy;
  if (cxx11 > 0) return Claim::cxx11;
  return Claim::none;
}

Claim claimOfSizes(const std::map<std::uint64_t, std::size_t>& sizes, const ElfKind& kind) {
  std::size_t legacy = 0;
  std::size_t cxx11 = 0;
  bool debugMode = false;
  for (const auto& [size, units] : sizes) {
    if (size == sambaArraySize(StringAbi::legacy, kind)) {
      legacy += units;
    } else if (size == sambaArraySize(StringAbi::cxx11, kind)) {
      cxx11 += units;
    } else if (size == sambaArrayDebugModeSize(StringAbi::legacy, kind) ||
               size == sambaArrayDebugModeSize(StringAbi::cxx11, kind)) {
      debugMode = true;
    } else {
      return Claim::otherSize;
    }
  }
  // A unit that lays the class out as debug mode does breaks the objects it
  // shares with the library, whatever the others do.
  return debugMode ? Claim::debugMode : claimOf(legacy, cxx11);
}

Claim claimOfDwarf(const CallerFacts& caller) {
  if (caller.dwarf.state != DwarfEvidence::State::read) return Claim::none;
  return claimOfSizes(caller.dwarf.sizes, caller.kind);
}

// Direct evidence: the names it calls the library by, and the class it was
// compiled with. Both must agree.
Claim combine(Claim names, Claim dwarf) {
  if (names == Claim::none || dwarf == Claim::debugMode) return dwarf;
  if (dwarf == Claim::none || dwarf == names) return names;
  return dwarf == Claim::otherSize ? Claim::otherSize : Claim::both;
}

// Whether it loads the library at run time and binds by no name: a program
// of another machine that loads it by name loads its own machine's, which
// this one does not affect.
bool loadsLibraryAtRunTime(const CallerFacts& caller, const LibraryFacts& library, bool usesNames) {
  return !usesNames && caller.runtimeLoading.shown() && caller.kind.sameTarget(library.kind);
}

// What the uses of the library beyond the names it binds by settle before
// any string is looked at; true if the verdict is settled.
bool decideBeyondNames(const CallerFacts& caller, const LibraryFacts& library, bool usesNames,
                       bool loadsAtRunTime, Decision& decision) {
  const auto settle = [&](Verdict verdict, Decision::Unknown unknown) {
    decision.verdict = verdict;
    decision.unknown = unknown;
    return true;
  };
  // The loader loads the file DT_NEEDED names: another soname's, not this.
  if (!caller.otherSoname.empty() && !caller.needsLibrary && caller.kind.sameTarget(library.kind)) {
    return settle(Verdict::otherSoname, Decision::Unknown::stringAbi);
  }
  const bool nothingElse = !usesNames && !loadsAtRunTime;
  if (nothingElse && caller.ltoSlim) {
    return settle(Verdict::cannotTell, Decision::Unknown::ltoSlim);
  }
  if (nothingElse && !caller.needsLibrary && caller.runtimeLoading.bytesNotSearched > 0) {
    return settle(Verdict::cannotTell, Decision::Unknown::dataNotSearched);
  }
  if (!loadsAtRunTime) return false;
  if (caller.showsLibcxx()) return settle(Verdict::needsLibstdcxx, Decision::Unknown::stringAbi);
  // Names it looks up by text decide nothing: whoever wrote them may have
  // compiled the code that holds the object otherwise. Its DWARF does.
  decision.loadsAtRunTime = true;
  decision.unknown = Decision::Unknown::runtimeLoading;
  decision.fromOtherNames = Claim::none;
  decision.fromInterfaceNames = Claim::none;
  return false;
}

bool lacksAny(const Decision& decision) {
  return !decision.missing.empty() || decision.missingTooLong > 0;
}

// Of a program that loads the library at run time, the names it looks up
// that the library lacks, among the names missing.
void addMissingTexts(const CallerFacts& caller, const LibraryFacts& library, Decision& decision) {
  if (!decision.loadsAtRunTime) return;
  for (const auto& name : caller.runtimeLoading.names) {
    if (library.exports.count(name) == 0 &&
        std::find(decision.missing.begin(), decision.missing.end(), name) ==
            decision.missing.end()) {
      decision.missing.push_back(name);
    }
  }
  std::sort(decision.missing.begin(), decision.missing.end());
}

// Whether every call to the library was found, and each lies in a unit
// whose DWARF records SambaArray's size.
bool callsCovered(const CallerFacts& caller) {
  const DwarfEvidence& dwarf = caller.dwarf;
  // The calls of names beyond those kept were not looked for.
  return dwarf.state == DwarfEvidence::State::read && dwarf.callsLocated && dwarf.calls > 0 &&
         dwarf.uncoveredCalls == 0 && caller.usedNamesLeftOut == 0;
}

// Whether it uses names of the library that show no string.
bool unmarkedCalls(const CallerFacts& caller) {
  const std::size_t used = caller.usedNames.size() + caller.usedNamesLeftOut;
  return used > caller.interfaceNames.legacy + caller.interfaceNames.cxx11;
}

// What the units that hold the calls say.
Claim callClaim(const CallerFacts& caller) {
  return claimOfSizes(caller.dwarf.callSizes, caller.kind);
}

// Where nothing that covers the calls decides: the flavour that DWARF or,
// failing it, the other names suggest.
void undecided(Claim claim, Doubt dwarfDoubt, Decision& decision) {
  if (lacksAny(decision)) {
    decision.verdict = Verdict::lacksNames;
    return;
  }
  decision.verdict = Verdict::cannotTell;
  const auto abiOf = [](Claim one) {
    return one == Claim::legacy ? StringAbi::legacy : StringAbi::cxx11;
  };
  if (claim == Claim::legacy || claim == Claim::cxx11) {
    decision.likely = abiOf(claim);
    decision.doubt = dwarfDoubt;
  } else if (decision.fromOtherNames == Claim::legacy || decision.fromOtherNames == Claim::cxx11) {
    decision.likely = abiOf(decision.fromOtherNames);
    decision.doubt = Doubt::otherNamesOnly;
  }
}

// The names that show no string may be called from the file's code of
// the other string, where its other names show that there is some and
// DWARF does not place those calls.
bool unmarkedCallsMayDiffer(const CallerFacts& caller, Claim otherNames, Claim covering) {
  if (!unmarkedCalls(caller) || (callsCovered(caller) && callClaim(caller) == covering)) {
    return false;
  }
  return otherNames == Claim::both || (otherNames != Claim::none && otherNames != covering);
}

// With the string ABI of the code that calls the library shown: its
// flavour, unless the calls of names that show none may be another's.
void decideFlavour(const CallerFacts& caller, const LibraryFacts& library, Claim covering,
                   Decision& decision) {
  decision.abi = covering == Claim::legacy ? StringAbi::legacy : StringAbi::cxx11;
  const bool otherFlavour = !library.mixedFlavour && library.flavour != StringAbi::neutral &&
                            library.flavour != decision.abi;
  // The names that show no string may be called from the file's code of
  // the other string, where its other names show that there is some.
  if (!otherFlavour && decision.fromInterfaceNames != Claim::none &&
      unmarkedCallsMayDiffer(caller, decision.fromOtherNames, covering)) {
    decision.verdict = lacksAny(decision) ? Verdict::lacksNames : Verdict::cannotTell;
    decision.likely = decision.abi;
    decision.doubt = Doubt::unmarkedCalls;
    decision.abi = StringAbi::neutral;
    return;
  }
  if (otherFlavour) {
    decision.verdict =
        decision.abi == StringAbi::legacy ? Verdict::needsLegacy : Verdict::needsCxx11;
  } else {
    // The names it looks up at run time must be there too, where its DWARF
    // would have it served; elsewhere they decide nothing, as texts of other
    // uses may be among them.
    addMissingTexts(caller, library, decision);
    decision.verdict = lacksAny(decision) ? Verdict::lacksNames : Verdict::served;
  }
}

// Debug-mode units and normal ones link together, so debug-mode names need
// not be of the code that calls the library; but they may be, and nothing
// else shows that code's layout: never served on them.
void notWhereDebugModeShows(const CallerFacts& caller, Decision& decision) {
  const bool stringUnknown =
      decision.verdict == Verdict::cannotTell && decision.unknown == Decision::Unknown::stringAbi;
  if (decision.verdict != Verdict::served && !stringUnknown) return;
  if (caller.interfaceNames.debugMode + caller.otherNames.debugMode == 0) return;
  decision.verdict = Verdict::cannotTell;
  decision.unknown = Decision::Unknown::debugModeNames;
  decision.likely = StringAbi::neutral;
  decision.doubt = Doubt::none;
}

}  // namespace

void NameEvidence::add(std::string_view name, const StringMarks& marks) {
  const auto count = [&](bool marked, std::size_t& counter, std::string& example) {
    if (!marked) return;
    if (counter++ == 0) example = std::string(name.substr(0, 200));
  };
  count(marks.legacy, legacy, legacyExample);
  count(marks.cxx11, cxx11, cxx11Example);
  count(marks.libcxx, libcxx, libcxxExample);
  count(marks.debugMode, debugMode, debugModeExample);
}

std::uint64_t sambaArraySize(StringAbi abi, const ElfKind& kind) {
  return (abi == StringAbi::cxx11 ? 6 : 4) * std::uint64_t{kind.pointerSize()};
}

std::uint64_t sambaArrayDebugModeSize(StringAbi abi, const ElfKind& kind) {
  return sambaArraySize(abi, kind) + 6 * std::uint64_t{kind.pointerSize()};
}

Decision decide(const CallerFacts& caller, const LibraryFacts& library) {
  Decision decision;
  for (const auto& name : caller.usedNames) {
    if (library.exports.count(name) == 0) decision.missing.push_back(name);
  }
  decision.fromInterfaceNames = claimOf(caller.interfaceNames.legacy, caller.interfaceNames.cxx11);
  decision.fromDwarf = claimOfDwarf(caller);
  decision.fromOtherNames = claimOf(caller.otherNames.legacy, caller.otherNames.cxx11);
  decision.missingTooLong = caller.usedNamesTooLong;

  const bool usesNames =
      !caller.usedNames.empty() || caller.usedNamesLeftOut > 0 || caller.usedNamesTooLong > 0;
  const bool loadsAtRunTime = loadsLibraryAtRunTime(caller, library, usesNames);
  if (decideBeyondNames(caller, library, usesNames, loadsAtRunTime, decision)) return decision;
  const bool usesLibrary = usesNames || loadsAtRunTime;
  const bool holdsClass = caller.holdsClass();
  // A file for another machine that does not use the library is not
  // affected by it, whatever it is.
  if ((usesLibrary || holdsClass || caller.needsLibrary) && !caller.kind.sameTarget(library.kind)) {
    decision.verdict = Verdict::otherMachine;
    return decision;
  }
  if (!usesLibrary && !holdsClass) {
    decision.verdict = Verdict::unused;
    return decision;
  }
  // libc++'s names of the class without a string equal libstdc++'s, and its
  // begin, end and toString equal the legacy flavour's: any sign of libc++
  // comes before what the names seem to say.
  if (caller.showsLibcxx()) {
    decision.verdict = Verdict::needsLibstdcxx;
    return decision;
  }

  const Claim claim = combine(decision.fromInterfaceNames, decision.fromDwarf);
  if (claim == Claim::debugMode) {
    decision.verdict = Verdict::debugMode;
    return decision;
  }
  if (claim == Claim::both || claim == Claim::otherSize) {
    decision.verdict = Verdict::mixed;
    return decision;
  }
  // A name of the library that shows the string covers the calls made by
  // it. DWARF covers the code that calls the library only where every call
  // found lies in a unit that records the size; anything else suggests the
  // string ABI without showing it for that code.
  Claim covering = decision.fromInterfaceNames;
  if (covering == Claim::none && callsCovered(caller)) covering = callClaim(caller);
  // A program that loads the library at run time calls through the
  // pointers dlsym gives it, which no call site shows: the layout its
  // DWARF records for the object it holds decides, where all of it agrees.
  if (covering == Claim::none && loadsAtRunTime) covering = decision.fromDwarf;
  if (covering == Claim::none || covering != claim) {
    undecided(claim, usesLibrary ? Doubt::dwarfNotCovering : Doubt::holdsOnly, decision);
    notWhereDebugModeShows(caller, decision);
    return decision;
  }
  decideFlavour(caller, library, covering, decision);
  notWhereDebugModeShows(caller, decision);
  return decision;
}
