// The built-in names. known_exports.inc is written by the build from
// tests/exported-symbols.txt and tests/exported-symbols-legacy.txt, the
// lists that the library's own build fails against when its exports change.

#include "known_libraries.h"

#include <utility>

namespace {

#include "known_exports.inc"

}  // namespace

LibraryFacts knownLibrary(StringAbi flavour, const ElfKind& kind) {
  LibraryFacts library;
  library.kind = kind;
  library.builtIn = true;
  const auto add = [&](const auto& names) {
    for (const std::string_view name : names) library.exports.emplace(name);
  };
  if (flavour == StringAbi::legacy) {
    add(legacyExports);
  } else {
    add(cxx11Exports);
  }
  return withFlavour(std::move(library));
}
