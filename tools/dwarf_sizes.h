// SambaArray's size in a caller's DWARF, and whether the units that record
// it hold the code that calls the library. libdw is read in a child process
// under an address-space and processor-time limit: libdw exits the process
// when an allocation fails, and builds records per unit and entry whatever
// the bytes claim, so neither its failure nor its memory can reach this
// process; the file then gets the reason, not a verdict.
//
//   DwarfEvidence dwarf = readSambaArraySizes(debugFile, debugContents, "/usr/lib/debug/...",
//                                             program, {"_ZN10SambaArray4sizeEv"});
//   dwarf.sizes;      // {{16, 1}}: one unit defines a 16-byte SambaArray
//   dwarf.callSizes;  // {{16, 2}}: both calls lie in such a unit

#ifndef ORVANDEL_TOOLS_DWARF_SIZES_H
#define ORVANDEL_TOOLS_DWARF_SIZES_H

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "elf_symbols.h"
#include "verdict.h"

// Debug sections larger than this, once decompressed, are not read; the
// largest a real program's debug file holds are tens of MiB.
constexpr std::uint64_t maximumDebugBytes = std::uint64_t{256} << 20;

// Units, entries looked at and address ranges beyond these are not read:
// the largest programs have some ten thousand units.
constexpr std::size_t maximumDwarfUnits = std::size_t{1} << 18;
constexpr std::size_t maximumDwarfEntries = std::size_t{1} << 24;
constexpr std::size_t maximumDwarfRanges = std::size_t{1} << 22;

// The address space and processor time the child that reads DWARF may use.
constexpr std::uint64_t maximumReaderMemory = std::uint64_t{1536} << 20;
constexpr unsigned maximumReaderSeconds = 60;

// Reads the DWARF of `dwarfFile` (the caller, or its debug file) and the
// places in `codeFile` (the caller) that refer to `usedNames`, each through
// the file's own descriptor and libelf handle (OpenFile::elf), which it
// never ends; neither file is opened again.
DwarfEvidence readSambaArraySizes(const OpenFile& dwarfFile, const ElfContents& dwarfContents,
                                  const std::string& source, const OpenFile& codeFile,
                                  const std::set<std::string>& usedNames);

#endif  // ORVANDEL_TOOLS_DWARF_SIZES_H
