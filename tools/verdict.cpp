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

Claim claimOfDwarf(const CallerFacts& caller) {
  if (caller.dwarf.state != DwarfEvidence::State::read) return Claim::none;
  std::size_t legacy = 0;
  std::size_t cxx11 = 0;
  for (const auto& [size, units] : caller.dwarf.sizes) {
    if (size == sambaArraySize(StringAbi::legacy, caller.kind)) {
      legacy += units;
    } else if (size == sambaArraySize(StringAbi::cxx11, caller.kind)) {
      cxx11 += units;
    } else {
      return Claim::otherSize;
    }
  }
  return claimOf(legacy, cxx11);
}

// Direct evidence: the names it calls the library by, and the class it was
// compiled with. Both must agree.
Claim combine(Claim names, Claim dwarf) {
  if (names == Claim::none) return dwarf;
  if (dwarf == Claim::none || dwarf == names) return names;
  return dwarf == Claim::otherSize ? Claim::otherSize : Claim::both;
}

}  // namespace

const std::vector<VerdictInfo>& verdicts() {
  static const std::vector<VerdictInfo> table = {
      {Verdict::unused, "unused", 0,
       "uses none of the library's names: either flavour serves it (a program that loads the "
       "library by name at run time, with dlopen, would not show that in its file)"},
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
      {Verdict::cannotTell, "cannot-tell", 3,
       "uses the library, but neither its names nor DWARF show which string ABI it was "
       "compiled with"},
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

void NameEvidence::add(std::string_view name, const StringMarks& marks) {
  const auto count = [&](bool marked, std::size_t& counter, std::string& example) {
    if (!marked) return;
    if (counter++ == 0) example = std::string(name.substr(0, 200));
  };
  count(marks.legacy, legacy, legacyExample);
  count(marks.cxx11, cxx11, cxx11Example);
  count(marks.libcxx, libcxx, libcxxExample);
}

std::uint64_t sambaArraySize(StringAbi abi, const ElfKind& kind) {
  return (abi == StringAbi::cxx11 ? 6 : 4) * std::uint64_t{kind.pointerSize()};
}

Decision decide(const CallerFacts& caller, const LibraryFacts& library) {
  Decision decision;
  for (const auto& name : caller.usedNames) {
    if (library.exports.count(name) == 0) decision.missing.push_back(name);
  }
  decision.fromInterfaceNames = claimOf(caller.interfaceNames.legacy, caller.interfaceNames.cxx11);
  decision.fromDwarf = claimOfDwarf(caller);
  decision.fromOtherNames = claimOf(caller.otherNames.legacy, caller.otherNames.cxx11);

  const bool usesLibrary = !caller.usedNames.empty() || caller.usedNamesLeftOut > 0;
  // A file for another machine that does not use the library is not
  // affected by it, whatever it is.
  if ((usesLibrary || caller.needsLibrary) && !caller.kind.sameTarget(library.kind)) {
    decision.verdict = Verdict::otherMachine;
    return decision;
  }
  if (!usesLibrary) {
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

  Claim claim = combine(decision.fromInterfaceNames, decision.fromDwarf);
  // Without direct evidence, the string the rest of the file uses: the code
  // that holds the object was compiled with it, unless the file holds both.
  if (claim == Claim::none && decision.fromOtherNames != Claim::both) {
    claim = decision.fromOtherNames;
  }
  switch (claim) {
    case Claim::both:
    case Claim::otherSize:
      decision.verdict = Verdict::mixed;
      return decision;
    case Claim::none:
      decision.verdict = decision.missing.empty() ? Verdict::cannotTell : Verdict::lacksNames;
      return decision;
    case Claim::legacy:
      decision.abi = StringAbi::legacy;
      break;
    case Claim::cxx11:
      decision.abi = StringAbi::cxx11;
      break;
  }
  const bool otherFlavour = !library.mixedFlavour && library.flavour != StringAbi::neutral &&
                            library.flavour != decision.abi;
  if (otherFlavour) {
    decision.verdict =
        decision.abi == StringAbi::legacy ? Verdict::needsLegacy : Verdict::needsCxx11;
  } else {
    decision.verdict = decision.missing.empty() ? Verdict::served : Verdict::lacksNames;
  }
  return decision;
}
