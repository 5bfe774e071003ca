// What this command knows of libOrvandel.so.0 without reading one: the
// names each flavour exports, built in from the lists the library itself is
// tested against, and the Debian package that installs each flavour. With
// them it answers for a caller whose machine has no runtime installed.
//
//   packageFor(StringAbi::legacy);          // "liborvandel0-legacy"
//   packageFor(StringAbi::cxx11, i386Kind);  // "liborvandel0:i386"
//   knownLibrary(StringAbi::legacy, caller.kind).exports.size();  // 19

#ifndef ORVANDEL_TOOLS_KNOWN_LIBRARIES_H
#define ORVANDEL_TOOLS_KNOWN_LIBRARIES_H

#include <string>
#include <string_view>
#include <vector>

#include "elf_symbols.h"
#include "interface_names.h"
#include "verdict.h"

// The runtime package of a flavour: liborvandel0-legacy or liborvandel0.
std::string_view packageFor(StringAbi flavour);

// The package for a caller of this kind, qualified by its Debian
// architecture where one is known ("liborvandel0-legacy:i386"), since the
// package of the command's own architecture is what apt picks otherwise.
std::string packageFor(StringAbi flavour, const ElfKind& kind);

// The Debian architecture ("i386", "amd64") and multiarch triplets
// ("i386-linux-gnu") of a machine; empty if none is known for it. Some
// machines have two (armhf and armel share EM_ARM and ELFCLASS32).
struct DebianArchitecture {
  std::string_view name;
  std::string_view triplet;
};
std::vector<DebianArchitecture> debianArchitecturesOf(const ElfKind& kind);

// A flavour's exports as a library built for `kind` would have them; the
// names are the same on every machine. Marked builtIn.
LibraryFacts knownLibrary(StringAbi flavour, const ElfKind& kind);

#endif  // ORVANDEL_TOOLS_KNOWN_LIBRARIES_H
