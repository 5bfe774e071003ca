// What a file's section headers tell: its section names, its full symbol
// table, its build-id note, .comment, the sizes of its DWARF sections and
// whether it holds GCC's LTO sections. Read through libelf's section
// calls, each table checked against the file first.
//
//   const std::string_view names = sectionNames(file);
//   sectionName(names, file.sections()[1]);  // ".interp"
//   readBuildId(file);                       // "3f2a...": NT_GNU_BUILD_ID in hex

#ifndef ORVANDEL_TOOLS_ELF_SECTIONS_H
#define ORVANDEL_TOOLS_ELF_SECTIONS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "elf_file.h"

// A range of the file's bytes.
struct Area {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  [[nodiscard]] std::uint64_t end() const { return offset + size; }
};

// The ranges that together cover what `areas` cover, in file order, none
// overlapping another. Each area lies in the file, so its end does not wrap.
std::vector<Area> merged(std::vector<Area> areas);

// Every loaded section is empty, apart from notes: what objcopy
// --only-keep-debug leaves, the DWARF and symbols without the code.
bool isDebugFile(const ElfFile& file);

// The section names, where the file has a valid table of them; empty
// otherwise: a file without one is still read, only without what its
// names tell.
std::string_view sectionNames(const ElfFile& file);
std::string_view sectionName(std::string_view names, const GElf_Shdr& section);

// The global and weak symbols of the symbol table in section `index`.
void visitSectionSymbols(const ElfFile& file, std::size_t index, SymbolTable which,
                         const SymbolVisitor& visit);

// NT_GNU_BUILD_ID from the note sections and the note segments, in
// lowercase hex; empty if none.
std::string readBuildId(const ElfFile& file);

// .comment, the DWARF sections' sizes and the LTO sections, by name.
void readNamedSections(const ElfFile& file, std::string_view names, ElfContents& result);

#endif  // ORVANDEL_TOOLS_ELF_SECTIONS_H
