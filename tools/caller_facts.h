// Reading the facts that orvandel-compat decides from: a caller's names,
// the libraries it needs, and the size of SambaArray in its DWARF or in its
// separate debug file, found by build-id.
//
//   LibraryFacts library = readLibrary("/usr/lib/i386-linux-gnu/libOrvandel.so.0");
//   CallerFacts caller = readCaller("/usr/lib/provider/provider-daemon", "/usr/lib/debug");
//   decide(caller, library);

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

// Throws ElfError if the file cannot be read or is not a whole ELF object.
CallerFacts readCaller(const std::string& path, const std::string& debugRoot);

// The same, of a file already open, which `path` names in what is said of it.
CallerFacts readCaller(const OpenFile& file, const std::string& path, const std::string& debugRoot);

// Throws ElfError also if the file exports none of the library's names.
LibraryFacts readLibrary(const std::string& path);

#endif  // ORVANDEL_TOOLS_CALLER_FACTS_H
