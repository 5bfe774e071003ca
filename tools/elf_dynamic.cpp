// The dynamic segment and its symbols, through libelf's segment calls:
// each table found by its address in the loaded segments, and read as
// libelf converts it, after its size is checked against its segment.

#include "elf_dynamic.h"

#include <algorithm>

namespace {

std::uint64_t word(Elf_Data* words, std::uint64_t index) {
  return static_cast<const std::uint32_t*>(words->d_buf)[index];
}

// GNU hash tables cover the symbols from symbolOffset on, each bucket
// starting a chain whose last entry has its low bit set: the count is one
// past the end of the chain of the highest bucket. The walk ends with the
// table's segment, or at `countLimit` symbols, whichever comes first: an
// unterminated chain is refused there, never followed to the file's end.
std::uint64_t countFromGnuHash(const ElfFile& file, const LoadedArea& table,
                               std::uint64_t countLimit) {
  const std::string what = "the GNU hash table";
  const auto beyond = [&]() { return corrupt(what + " goes beyond the end of its segment"); };
  if (table.length < 16) throw beyond();
  const std::uint64_t end = table.offset + table.length;
  Elf_Data* head = file.chunk(table.offset, 16, ELF_T_WORD, what);
  const std::uint64_t bucketCount = word(head, 0);
  const std::uint64_t symbolOffset = word(head, 1);
  const std::uint64_t bloomWords = word(head, 2);
  const std::uint64_t buckets = table.offset + 16 + bloomWords * (file.bits() / 8);
  if (buckets > end || bucketCount * 4 > end - buckets) throw beyond();
  Elf_Data* bucketWords = file.chunk(buckets, bucketCount * 4, ELF_T_WORD, what);
  std::uint64_t highest = 0;
  for (std::uint64_t index = 0; index < bucketCount; ++index) {
    highest = std::max(highest, word(bucketWords, index));
  }
  if (highest == 0) return symbolOffset;  // every bucket empty
  if (highest < symbolOffset) throw corrupt(what + " has a bucket below its symbols");
  if (highest >= countLimit)
    throw corrupt(what + " has a bucket beyond the symbols its table can hold");
  const std::uint64_t chains = buckets + bucketCount * 4;
  // The chain words that may be read: to the segment's end, and no
  // further than the last symbol the table can hold.
  const std::uint64_t chainEnd = chains + std::min(end - chains, (countLimit - symbolOffset) * 4);
  // Read in blocks that double: a real chain ends within the first, a
  // long one costs few reads.
  std::uint64_t next = chains + (highest - symbolOffset) * 4;
  for (std::uint64_t last = highest, block = 1024;; block *= 2) {
    if (next + 4 > chainEnd) {
      throw corrupt(what + "'s last chain does not end before the end of its segment or of " +
                    std::to_string(countLimit) + " symbols");
    }
    const std::uint64_t words = std::min(block, (chainEnd - next) / 4);
    Elf_Data* chain = file.chunk(next, words * 4, ELF_T_WORD, what);
    for (std::uint64_t index = 0; index < words; ++index, ++last) {
      if ((word(chain, index) & 1) != 0) return last + 1;
    }
    next += words * 4;
  }
}

// One past the highest symbol index that the dynamic relocations name.
// Each table ends where its segment does.
std::uint64_t symbolsRelocated(const ElfFile& file, const DynamicTags& tags) {
  std::uint64_t count = 0;
  const auto scan = [&](std::optional<std::uint64_t> address, std::optional<std::uint64_t> size,
                        Elf_Type type, const std::string& what) {
    if (!address || !size || *size == 0) return;
    const LoadedArea area = file.loadedArea(*address, what);
    const std::uint64_t entrySize = file.recordSize(type);
    const std::uint64_t entries = std::min(*size, area.length) / entrySize;
    Elf_Data* table = file.chunk(area.offset, entries * entrySize, type, what);
    for (std::uint64_t index = 0; index < entries; ++index) {
      GElf_Rela relocation{};
      GElf_Rel plain{};
      const bool read = type == ELF_T_RELA
                            ? gelf_getrela(table, static_cast<int>(index), &relocation) != nullptr
                            : gelf_getrel(table, static_cast<int>(index), &plain) != nullptr;
      if (!read) throw corrupt(what + ": " + libelfError());
      const GElf_Xword info = type == ELF_T_RELA ? relocation.r_info : plain.r_info;
      count = std::max<std::uint64_t>(count, GELF_R_SYM(info) + 1);
    }
  };
  scan(tags.rel, tags.relSize, ELF_T_REL, "DT_REL");
  scan(tags.rela, tags.relaSize, ELF_T_RELA, "DT_RELA");
  scan(tags.plt, tags.pltSize,
       tags.pltType == std::optional<std::uint64_t>(DT_RELA) ? ELF_T_RELA : ELF_T_REL, "DT_JMPREL");
  return count;
}

}  // namespace

void DynamicTags::note(std::int64_t tag, std::uint64_t value) {
  if (tag == DT_SYMTAB) symbolTable = value;
  if (tag == DT_STRTAB) stringTable = value;
  if (tag == DT_STRSZ) stringSize = value;
  if (tag == DT_SYMENT) symbolEntrySize = value;
  if (tag == DT_HASH) hash = value;
  if (tag == DT_GNU_HASH) gnuHash = value;
  if (tag == DT_NEEDED) {
    if (needed.size() < maximumNeeded) {
      needed.push_back(value);
    } else {
      neededLeftOut = true;
    }
  }
  if (tag == DT_SONAME) soname = value;
  if (tag == DT_RPATH) rpath = value;
  if (tag == DT_RUNPATH) runpath = value;
  if (tag == DT_FLAGS_1) flags1 = value;
  if (tag == DT_REL) rel = value;
  if (tag == DT_RELSZ) relSize = value;
  if (tag == DT_RELA) rela = value;
  if (tag == DT_RELASZ) relaSize = value;
  if (tag == DT_JMPREL) plt = value;
  if (tag == DT_PLTRELSZ) pltSize = value;
  if (tag == DT_PLTREL) pltType = value;
}

DynamicTags readDynamicTagsAt(const ElfFile& file, const LoadedArea& area) {
  const std::uint64_t entrySize = file.recordSize(ELF_T_DYN);
  const std::uint64_t entries = std::min(area.length, maximumTableSize) / entrySize;
  DynamicTags tags;
  // In blocks that double: DT_NULL comes within the first in a real file.
  for (std::uint64_t first = 0, block = 256; first < entries; first += block, block *= 2) {
    const std::uint64_t count = std::min(block, entries - first);
    Elf_Data* data = file.chunk(area.offset + first * entrySize, count * entrySize, ELF_T_DYN,
                                "the dynamic segment");
    for (std::uint64_t index = 0; index < count; ++index) {
      GElf_Dyn entry{};
      if (gelf_getdyn(data, static_cast<int>(index), &entry) == nullptr) {
        throw corrupt("the dynamic segment: " + libelfError());
      }
      if (entry.d_tag == DT_NULL) return tags;
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): these tags hold numbers
      tags.note(entry.d_tag, entry.d_un.d_val);
    }
  }
  return tags;
}

std::optional<DynamicTags> readDynamicTags(const ElfFile& file) {
  const GElf_Phdr* dynamic = file.lastSegment(PT_DYNAMIC);
  if (dynamic == nullptr) return std::nullopt;
  return readDynamicTagsAt(file, file.loadedArea(dynamic->p_vaddr, "the dynamic segment"));
}

std::string_view readDynamicStrings(const ElfFile& file, const DynamicTags& tags) {
  if (!tags.stringTable || !tags.stringSize) {
    throw corrupt("the dynamic segment lacks DT_STRTAB or DT_STRSZ");
  }
  const LoadedArea area = file.loadedArea(*tags.stringTable, "DT_STRTAB");
  if (*tags.stringSize > area.length) {
    throw corrupt("the dynamic string table (" + std::to_string(*tags.stringSize) +
                  " bytes) goes beyond the end of its segment");
  }
  Elf_Data* strings =
      file.chunk(area.offset, *tags.stringSize, ELF_T_BYTE, "the dynamic string table");
  return {static_cast<const char*>(strings->d_buf), strings->d_size};
}

std::string_view nameAt(std::string_view strings, std::uint64_t offset, const std::string& what) {
  if (offset >= strings.size()) {
    throw corrupt(what + " starts at " + std::to_string(offset) + ", beyond its string table (" +
                  std::to_string(strings.size()) + " bytes)");
  }
  const auto end = strings.find('\0', offset);
  if (end == std::string_view::npos) throw corrupt(what + " does not end inside its string table");
  return strings.substr(offset, end - offset);
}

void visitSymbols(Elf_Data* symbols, std::uint64_t count, std::string_view strings,
                  SymbolTable which, const SymbolVisitor& visit) {
  // Names may share their ends (a linker stores "size" inside "_size"), but
  // names that add up to many times their table are refused, not handed
  // on: symbols that all point at one long name would cost work without
  // bound.
  std::uint64_t nameBytesLeft = 4 * std::uint64_t{strings.size()} + 4096;
  // Entry 0 is the undefined symbol that every table starts with.
  for (std::uint64_t index = 1; index < count; ++index) {
    GElf_Sym symbol{};
    if (gelf_getsym(symbols, static_cast<int>(index), &symbol) == nullptr) {
      throw corrupt("symbol " + std::to_string(index) + ": " + libelfError());
    }
    const auto binding = GELF_ST_BIND(symbol.st_info);
    if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
    const std::string_view name =
        nameAt(strings, symbol.st_name, "the name of symbol " + std::to_string(index));
    if (name.size() > nameBytesLeft) {
      throw corrupt("the symbol names add up to many times the size of their string table");
    }
    nameBytesLeft -= name.size();
    visit({name, symbol.st_shndx != SHN_UNDEF, which});
  }
}

void visitDynamicSymbols(const ElfFile& file, const DynamicTags& tags, std::string_view strings,
                         const GElf_Shdr* section, const SymbolVisitor& visit) {
  if (!tags.symbolTable) throw corrupt("the dynamic segment lacks DT_SYMTAB");
  const std::uint64_t symbolSize = file.recordSize(ELF_T_SYM);
  const std::uint64_t entrySize = tags.symbolEntrySize.value_or(symbolSize);
  if (entrySize != symbolSize) {
    throw corrupt("dynamic symbols of " + std::to_string(entrySize) + " bytes, not the " +
                  std::to_string(symbolSize) + " of a symbol");
  }
  const LoadedArea symbols = file.loadedArea(*tags.symbolTable, "DT_SYMTAB");
  // No more symbols than their segment holds, nor than a table this reads.
  const std::uint64_t countLimit = std::min(symbols.length, maximumTableSize) / entrySize;
  std::uint64_t count = 0;
  if (tags.gnuHash) {
    count = countFromGnuHash(file, file.loadedArea(*tags.gnuHash, "DT_GNU_HASH"), countLimit);
  } else if (tags.hash) {
    const LoadedArea hash = file.loadedArea(*tags.hash, "DT_HASH");
    if (hash.length < 8) throw corrupt("the hash table goes beyond the end of its segment");
    count = word(file.chunk(hash.offset, 8, ELF_T_WORD, "the hash table"), 1);  // nchain
  }
  // The loader binds every symbol a relocation names, counted or not.
  count = std::max(count, symbolsRelocated(file, tags));
  const bool sameTable = section != nullptr && section->sh_type != SHT_NOBITS &&
                         section->sh_addr == *tags.symbolTable && section->sh_entsize == entrySize;
  if (!tags.gnuHash && !tags.hash) {
    if (!sameTable) {
      throw corrupt(
          "no hash table and no section header of the dynamic symbols: "
          "the symbol count is unknown");
    }
    count = std::max<std::uint64_t>(count, std::min(section->sh_size / entrySize, countLimit));
  }
  if (count > countLimit) {
    throw corrupt(std::to_string(count) + " dynamic symbols of " + std::to_string(entrySize) +
                  " bytes, more than their segment (" + std::to_string(symbols.length) +
                  " bytes from DT_SYMTAB) or a table of " + std::to_string(maximumTableSize >> 20) +
                  " MiB holds");
  }
  visitSymbols(file.chunk(symbols.offset, count * entrySize, ELF_T_SYM, "the symbol table"), count,
               strings, SymbolTable::dynamic, visit);
}
