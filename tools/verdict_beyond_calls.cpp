// What is decided of a file beyond its calls: the library's flavour, a
// copy of the members beside another, and which evidence is worth reading.

#include "verdict.h"

LibraryFacts withFlavour(LibraryFacts library) {
  std::size_t legacy = 0;
  std::size_t cxx11 = 0;
  for (const auto& name : library.exports) {
    legacy += stringAbiOf(name) == StringAbi::legacy ? 1 : 0;
    cxx11 += stringAbiOf(name) == StringAbi::cxx11 ? 1 : 0;
  }
  library.mixedFlavour = legacy > 0 && cxx11 > 0;
  library.flavour = StringAbi::neutral;
  if (!library.mixedFlavour && legacy > 0) library.flavour = StringAbi::legacy;
  if (!library.mixedFlavour && cxx11 > 0) library.flavour = StringAbi::cxx11;
  return library;
}

Verdict verdictOfCopy(const LibraryFacts& copy, const LibraryFacts& against) {
  const bool sameFlavour =
      !copy.mixedFlavour && !against.mixedFlavour && copy.flavour == against.flavour;
  return sameFlavour ? Verdict::served : Verdict::ownCopy;
}

bool dwarfDecides(const CallerFacts& caller) {
  return !caller.showsLibcxx() && !caller.definesLibraryNames;
}
