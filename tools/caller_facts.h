// Reading the facts that orvandel-compat decides from: a caller's names,
// the libraries it needs, the library's names it exports itself, and the
// size of SambaArray in its DWARF or in its separate debug file, found by
// build-id. It only gathers: what they mean, and whether the DWARF is worth
// reading, is decided in verdict.h.
//
//   const OpenFile file("/usr/lib/provider/provider-daemon");
//   FileFacts facts = readFacts(file);
//   if (dwarfDecides(facts.caller)) readDwarf(file, path, "/usr/lib/debug", facts);
//   decide(facts.caller, withFlavour(readLibrary("/usr/lib/i386-linux-gnu/libOrvandel.so.0")));

#ifndef ORVANDEL_TOOLS_CALLER_FACTS_H
#define ORVANDEL_TOOLS_CALLER_FACTS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "dwarf_sizes.h"
#include "elf_symbols.h"
#include "verdict.h"

// Distinct interface names kept per caller; more are only counted.
constexpr std::size_t maximumUsedNames = 256;

// Where a debug file for the build-id ab12... is: DEBUG-ROOT/.build-id/ab/12....debug.
std::string debugFilePath(const std::string& debugRoot, const std::string& buildId);

// What one read of a file shows.
struct FileFacts {
  CallerFacts caller;  // its DWARF not yet read: see readDwarf
  // The library's names it exports, its own copy of the members where it
  // has one; of the file's kind, its flavour not decided.
  LibraryFacts copy;
  ElfContents contents;  // where its DWARF is, for readDwarf
};

// Reads the file's header, dynamic segment, symbols, notes and section
// names, and searches its loaded data for the library's soname and names
// as texts. Throws ElfError if the file cannot be read or is not a whole
// ELF object.
FileFacts readFacts(const ByteSource& file);

// Adds the DWARF of the file read into `facts`, or else of its debug file
// under `debugRoot`; `path` names the file in what is said of it. A DWARF
// that cannot be read is a fact too (DwarfEvidence::State::unreadable).
void readDwarf(const OpenFile& file, const std::string& path, const std::string& debugRoot,
               FileFacts& facts);

// The library's kind and exports, its flavour not decided. Throws ElfError
// also if the file exports none of the library's names.
LibraryFacts readLibrary(const std::string& path);

#endif  // ORVANDEL_TOOLS_CALLER_FACTS_H
