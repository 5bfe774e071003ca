// The dynamic segment, read as the loader reads it: at its address through
// the PT_LOAD that holds it, to DT_NULL; its string table; and the dynamic
// symbols, as many as the hash tables count and the relocations name.
// Both readElf and readDynamicInfo read it through these.
//
//   const auto tags = readDynamicTags(file);         // nullopt: linked statically
//   std::string_view names = readDynamicStrings(file, *tags);
//   nameAt(names, tags->needed[0], "a DT_NEEDED name");  // "libOrvandel.so.0"

#ifndef ORVANDEL_TOOLS_ELF_DYNAMIC_H
#define ORVANDEL_TOOLS_ELF_DYNAMIC_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "elf_file.h"

// More DT_NEEDED entries than any real object has.
constexpr std::size_t maximumNeeded = 4096;

// The dynamic segment's entries that the tool reads; for each tag the last.
struct DynamicTags {
  std::optional<std::uint64_t> symbolTable, stringTable, stringSize, hash, gnuHash;
  std::optional<std::uint64_t> symbolEntrySize;
  std::vector<std::uint64_t> needed;  // offsets into the string table, the first maximumNeeded
  bool neededLeftOut = false;         // more DT_NEEDED than those
  std::optional<std::uint64_t> soname, rpath, runpath;
  std::uint64_t flags1 = 0;  // DT_FLAGS_1
  // The relocation tables: DT_REL, DT_RELA and DT_JMPREL with their sizes.
  std::optional<std::uint64_t> rel, relSize, rela, relaSize, plt, pltSize, pltType;

  void note(std::int64_t tag, std::uint64_t value);
};

// The entries of the dynamic segment whose loaded bytes are `area`, up to
// DT_NULL, whatever its file offset and size say (the zeros after a
// loaded segment's bytes end it), at most maximumTableSize of them.
DynamicTags readDynamicTagsAt(const ElfFile& file, const LoadedArea& area);

// The last PT_DYNAMIC's entries; nullopt if there is none. Throws ElfError
// if its address lies outside the loaded bytes.
std::optional<DynamicTags> readDynamicTags(const ElfFile& file);

// DT_STRSZ bytes at DT_STRTAB, inside its loaded segment. Valid while the
// file's libelf handle is.
std::string_view readDynamicStrings(const ElfFile& file, const DynamicTags& tags);

// The NUL-ended name at `offset` of a string table, which it must start
// and end inside; `what` names it in the refusal.
std::string_view nameAt(std::string_view strings, std::uint64_t offset, const std::string& what);

// The global and weak symbols 1 to count - 1 of a table of symbols.
void visitSymbols(Elf_Data* symbols, std::uint64_t count, std::string_view strings,
                  SymbolTable which, const SymbolVisitor& visit);

// The dynamic symbols the segment points to, sized by the hash table the
// loader looks names up in, or by `section` (the .dynsym header, if any)
// where it is the same table and holds more: a header shrunk to fewer
// symbols hides none of them.
void visitDynamicSymbols(const ElfFile& file, const DynamicTags& tags, std::string_view strings,
                         const GElf_Shdr* section, const SymbolVisitor& visit);

#endif  // ORVANDEL_TOOLS_ELF_DYNAMIC_H
