// Truncated and corrupt ELF files: each is read in this process, where a
// sanitizer build checks every read, and given to orvandel-compat, which
// must refuse it (exit 2, naming the file) or, where the file is still a
// whole ELF object, read the same symbols as from the original.
//
// usage: compat_corrupt_elf_test COMMAND LIBRARY SCRATCH-DIR CALLER [FILE...]
//
// CALLER is a shared object that LIBRARY serves, linked with both hash table
// styles; the table of corruptions is applied to it, and each of its bytes is
// flipped in turn. Every FILE (and CALLER) is also cut at every length and
// read without its section headers.

#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "elf_symbols.h"
#include "expect.h"
#include "file_in_memory.h"

namespace {

enum class Outcome {
  refused,      // exit 2
  sameSymbols,  // exit 0: LIBRARY serves CALLER
  noSymbols,    // exit 0: read as a file that does not use the library
  // exit 3: no symbols, and no dynamic segment to tell the names in its
  // string table from texts of its data: it may load the library by name
  namesAsTexts,
  otherMachine,   // exit 1: same symbols, relabelled for a machine that cannot load it
  sameUndefined,  // exit 0: of the symbols, the same undefined ones (those it binds)
};

struct Case {
  std::string name;
  std::function<void(std::string&)> corrupt;
  Outcome outcome;
  bool sameNeeded = false;  // and the same DT_NEEDED as the original
};

std::vector<std::string> undefinedOf(const ElfSymbols& symbols) {
  std::vector<std::string> names;
  for (const auto& symbol : symbols.symbols) {
    if (!symbol.defined) names.push_back(symbol.name);
  }
  return names;
}

bool sameSymbols(const ElfSymbols& left, const ElfSymbols& right) {
  if (left.symbols.size() != right.symbols.size()) return false;
  for (std::size_t index = 0; index < left.symbols.size(); ++index) {
    if (left.symbols[index].name != right.symbols[index].name ||
        left.symbols[index].defined != right.symbols[index].defined) {
      return false;
    }
  }
  return true;
}

// Reads a copy of the bytes in a block of exactly their size: a read past
// the end of a prefix or of a shortened string would otherwise land in
// memory that is still there, which no sanitizer reports.
std::optional<ElfSymbols> tryRead(std::string_view bytes) {
  const std::vector<char> exact(bytes.begin(), bytes.end());
  try {
    return readDynamicSymbols(std::string_view(exact.data(), exact.size()));
  } catch (const ElfError&) {
    return std::nullopt;
  }
}

template <class Field>
void put(std::string& bytes, std::uint64_t offset, Field value) {
  if (offset + sizeof(Field) > bytes.size()) {
    throw std::logic_error("a corruption outside the fixture: offset " + std::to_string(offset));
  }
  std::memcpy(bytes.data() + offset, &value, sizeof(Field));
}

template <class Record>
Record get(const std::string& bytes, std::uint64_t offset) {
  Record value{};
  std::memcpy(&value, bytes.data() + offset, sizeof(Record));
  return value;
}

// Where the parts of the original fixture are. It is this build's own
// output, so it is read here without checks, in this machine's byte order.
template <class Header, class Section, class Segment, class Symbol, class Dynamic>
struct Layout {
  explicit Layout(const std::string& bytes) : header(get<Header>(bytes, 0)) {
    for (unsigned index = 0; index < header.e_shnum; ++index) {
      sections.push_back(get<Section>(bytes, header.e_shoff + index * header.e_shentsize));
    }
    for (unsigned index = 0; index < header.e_phnum; ++index) {
      segments.push_back(get<Segment>(bytes, header.e_phoff + index * header.e_phentsize));
    }
    for (unsigned index = 0; index < sections.size(); ++index) {
      if (sections[index].sh_type == SHT_DYNSYM) symbolTable = index;
      if (sections[index].sh_type == SHT_GNU_HASH) gnuHash = index;
    }
    strings = sections[symbolTable].sh_link;
    const auto& table = sections[symbolTable];
    for (std::uint64_t index = 1; index < table.sh_size / table.sh_entsize; ++index) {
      const auto symbol = get<Symbol>(bytes, table.sh_offset + index * table.sh_entsize);
      const auto name = symbol.st_name;
      if (ELF32_ST_BIND(symbol.st_info) == STB_LOCAL) continue;
      globalSymbols.push_back(index);
      if (bytes[sections[strings].sh_offset + name] &&
          bytes[sections[strings].sh_offset + name + 1] && globalSymbol == 0) {
        globalSymbol = index;
      }
    }
    for (unsigned index = 0; index < segments.size(); ++index) {
      if (segments[index].p_type == PT_DYNAMIC) dynamicSegment = index;
    }
    for (unsigned index = 0; index < sections.size(); ++index) {
      const auto& section = sections[index];
      if (section.sh_type == SHT_HASH) hashTable = section.sh_offset;
      if ((section.sh_flags & SHF_ALLOC) != 0 && section.sh_type != SHT_NOTE) {
        loadedTypes.push_back(sectionField(index, offsetof(Section, sh_type)));
      }
    }
  }

  [[nodiscard]] std::uint64_t sectionField(unsigned index, std::size_t field) const {
    return header.e_shoff + index * header.e_shentsize + field;
  }
  [[nodiscard]] std::uint64_t segmentField(unsigned index, std::size_t field) const {
    return header.e_phoff + index * header.e_phentsize + field;
  }
  [[nodiscard]] std::uint64_t symbolField(std::uint64_t index, std::size_t field) const {
    return sections[symbolTable].sh_offset + index * sections[symbolTable].sh_entsize + field;
  }
  // The offset of the dynamic entry with the tag, for overwriting its tag.
  [[nodiscard]] std::uint64_t dynamicEntry(const std::string& bytes, std::int64_t tag) const {
    const auto& segment = segments[dynamicSegment];
    for (std::uint64_t offset = segment.p_offset; offset < segment.p_offset + segment.p_filesz;
         offset += sizeof(Dynamic)) {
      if (get<Dynamic>(bytes, offset).d_tag == tag) return offset;
    }
    throw std::logic_error("the fixture has no dynamic entry " + std::to_string(tag));
  }

  Header header;
  std::vector<Section> sections;
  std::vector<Segment> segments;
  unsigned symbolTable = 0, strings = 0, gnuHash = 0, dynamicSegment = 0;
  std::vector<std::uint64_t> globalSymbols;
  std::uint64_t globalSymbol = 0;          // the first global symbol with a name of 2 bytes or more
  std::uint64_t hashTable = 0;             // the offset of the DT_HASH table
  std::vector<std::uint64_t> loadedTypes;  // sh_type of each loaded section but the notes
};

template <class Header, class Section, class Segment, class Symbol, class Dynamic>
std::vector<Case> casesFor(const std::string& original) {
  using Address = decltype(Header::e_shoff);
  const Layout<Header, Section, Segment, Symbol, Dynamic> layout(original);
  const auto& header = layout.header;
  const auto& symbols = layout.sections[layout.symbolTable];
  const auto& strings = layout.sections[layout.strings];
  const std::uint64_t size = original.size();
  const auto huge = static_cast<Address>(-16);

  const auto cut = [](std::uint64_t length) {
    return [length](std::string& bytes) { bytes.resize(length); };
  };
  const auto headerField = [](std::size_t field, auto value) {
    return [field, value](std::string& bytes) { put(bytes, field, value); };
  };
  const auto sectionField = [&layout](unsigned index, std::size_t field, auto value) {
    const auto offset = layout.sectionField(index, field);
    return [offset, value](std::string& bytes) { put(bytes, offset, value); };
  };
  const auto noSections = [](std::string& bytes) {
    put(bytes, offsetof(Header, e_shoff), Address{0});
    put(bytes, offsetof(Header, e_shnum), std::uint16_t{0});
    put(bytes, offsetof(Header, e_shstrndx), std::uint16_t{0});
  };
  // Without section headers, and with a dynamic entry's tag or value changed.
  const auto noSectionsAnd = [&](std::int64_t tag, std::optional<std::int64_t> newTag,
                                 std::optional<std::uint64_t> newValue) {
    const auto entry = layout.dynamicEntry(original, tag);
    return [=](std::string& bytes) {
      noSections(bytes);
      if (newTag) put(bytes, entry, static_cast<decltype(Dynamic::d_tag)>(*newTag));
      if (newValue) {
        put(bytes, entry + offsetof(Dynamic, d_un), static_cast<Address>(*newValue));
      }
    };
  };
  const auto gnuHashWord = [&](std::size_t word, std::uint32_t value) {
    const auto offset = layout.sections[layout.gnuHash].sh_offset + word * 4;
    return [=](std::string& bytes) {
      noSections(bytes);
      put(bytes, offset, value);
    };
  };
  const auto globalName = get<Symbol>(original, layout.symbolField(layout.globalSymbol, 0)).st_name;
  const auto link = offsetof(Section, sh_link);
  const auto sectionSize = offsetof(Section, sh_size);
  const auto sectionOffset = offsetof(Section, sh_offset);
  const auto dynamicSegment = layout.segmentField(layout.dynamicSegment, 0);
  const auto withoutDynamic = [dynamicSegment](const std::function<void(std::string&)>& change) {
    return [=](std::string& bytes) {
      change(bytes);
      put(bytes, dynamicSegment + offsetof(Segment, p_type), std::uint32_t{PT_NULL});
    };
  };

  return {
      // Cut short inside each structure in turn.
      {"empty", cut(0), Outcome::refused},
      {"cut-in-magic", cut(3), Outcome::refused},
      {"cut-in-identification", cut(5), Outcome::refused},
      {"cut-after-identification", cut(EI_NIDENT), Outcome::refused},
      {"cut-at-52", cut(52), Outcome::refused},
      {"cut-at-64", cut(64), Outcome::refused},
      {"cut-after-header", cut(sizeof(Header)), Outcome::refused},
      {"cut-in-program-headers", cut(header.e_phoff + header.e_phentsize + 3), Outcome::refused},
      {"cut-in-symbol-table", cut(symbols.sh_offset + symbols.sh_size / 2), Outcome::refused},
      {"cut-in-string-table", cut(strings.sh_offset + strings.sh_size / 2), Outcome::refused},
      {"cut-in-section-headers", cut(header.e_shoff + header.e_shentsize * header.e_shnum / 2),
       Outcome::refused},
      {"cut-last-byte", cut(size - 1), Outcome::refused},
      // The identification and the header.
      {"bad-magic", headerField(1, 'X'), Outcome::refused},
      {"class-none", headerField(EI_CLASS, char{ELFCLASSNONE}), Outcome::refused},
      {"class-unknown", headerField(EI_CLASS, char{3}), Outcome::refused},
      {"byte-order-none", headerField(EI_DATA, char{ELFDATANONE}), Outcome::refused},
      {"byte-order-swapped", headerField(EI_DATA, char{ELFDATA2MSB}), Outcome::refused},
      {"type-core", headerField(offsetof(Header, e_type), std::uint16_t{ET_CORE}),
       Outcome::refused},
      {"machine-arm", headerField(offsetof(Header, e_machine), std::uint16_t{EM_ARM}),
       Outcome::otherMachine},
      {"section-headers-beyond-end", headerField(offsetof(Header, e_shoff), huge),
       Outcome::refused},
      {"section-headers-at-end",
       headerField(offsetof(Header, e_shoff), static_cast<Address>(size - 10)), Outcome::refused},
      {"section-count-huge", headerField(offsetof(Header, e_shnum), std::uint16_t{0xfff0}),
       Outcome::refused},
      {"section-count-in-first-header-huge",
       [firstSize = layout.sectionField(0, sectionSize), count = huge](std::string& bytes) {
         put(bytes, offsetof(Header, e_shnum), std::uint16_t{0});
         put(bytes, firstSize, count);
       },
       Outcome::refused},
      {"section-header-size-small",
       headerField(offsetof(Header, e_shentsize), std::uint16_t{sizeof(Section) - 1}),
       Outcome::refused},
      {"section-names-index-bogus",
       headerField(offsetof(Header, e_shstrndx), std::uint16_t{0xfeff}), Outcome::sameSymbols},
      {"program-headers-beyond-end", headerField(offsetof(Header, e_phoff), huge),
       Outcome::refused},
      {"program-header-size-small",
       headerField(offsetof(Header, e_phentsize), std::uint16_t{sizeof(Segment) - 1}),
       Outcome::refused},
      {"program-headers-absent", headerField(offsetof(Header, e_phnum), std::uint16_t{0}),
       Outcome::sameSymbols},
      // The symbol table's section header.
      {"symbols-link-beyond", sectionField(layout.symbolTable, link, std::uint32_t{0xffff}),
       Outcome::sameSymbols},
      {"symbols-link-to-itself", sectionField(layout.symbolTable, link, layout.symbolTable),
       Outcome::sameSymbols},
      {"symbols-link-to-null-section", sectionField(layout.symbolTable, link, std::uint32_t{0}),
       Outcome::sameSymbols},
      {"symbols-offset-beyond", sectionField(layout.symbolTable, sectionOffset, huge),
       Outcome::sameSymbols},
      {"symbols-size-beyond",
       sectionField(layout.symbolTable, sectionSize, static_cast<Address>(size)),
       Outcome::sameSymbols},
      {"symbols-size-ragged",
       sectionField(layout.symbolTable, sectionSize, static_cast<Address>(symbols.sh_size + 1)),
       Outcome::sameSymbols},
      {"symbols-entry-size-zero",
       sectionField(layout.symbolTable, offsetof(Section, sh_entsize), Address{0}),
       Outcome::sameSymbols},
      {"symbols-not-marked-as-such",
       sectionField(layout.symbolTable, offsetof(Section, sh_type), std::uint32_t{SHT_PROGBITS}),
       Outcome::sameSymbols},
      {"strings-offset-beyond", sectionField(layout.strings, sectionOffset, huge),
       Outcome::sameSymbols},
      {"strings-size-beyond", sectionField(layout.strings, sectionSize, huge),
       Outcome::sameSymbols},
      {"strings-without-bytes",
       sectionField(layout.strings, offsetof(Section, sh_type), std::uint32_t{SHT_NOBITS}),
       Outcome::sameSymbols},
      // A table larger than the reader takes into memory, though inside
      // the file: refused, not read.
      {"strings-larger-than-a-table",
       [field = layout.sectionField(layout.strings, sectionSize),
        start = strings.sh_offset](std::string& bytes) {
         const auto size = static_cast<Address>(maximumTableSize + 1);
         bytes.resize(std::max<std::uint64_t>(bytes.size(), start + size));
         put(bytes, field, size);
       },
       Outcome::sameSymbols},
      {"strings-end-inside-a-name",
       sectionField(layout.strings, sectionSize,
                    static_cast<Address>(static_cast<Address>(globalName) + 1)),
       Outcome::sameSymbols},
      {"symbol-name-beyond-strings",
       [name = layout.symbolField(layout.globalSymbol, offsetof(Symbol, st_name)),
        beyond = static_cast<std::uint32_t>(strings.sh_size + 100)](std::string& bytes) {
         put(bytes, name, beyond);
       },
       Outcome::refused},
      {"symbol-names-all-one-long-name",
       [names =
            [&] {
              std::vector<std::uint64_t> offsets;
              for (const auto index : layout.globalSymbols) {
                offsets.push_back(layout.symbolField(index, offsetof(Symbol, st_name)));
              }
              return offsets;
            }(),
        first = strings.sh_offset + 1,
        last = strings.sh_offset + strings.sh_size - 1](std::string& bytes) {
         std::fill(bytes.begin() + first, bytes.begin() + last, 'x');
         for (const auto name : names) put(bytes, name, std::uint32_t{1});
       },
       Outcome::refused},
      // No section headers: through the dynamic segment.
      {"no-sections", noSections, Outcome::sameSymbols},
      {"no-sections-no-gnu-hash", noSectionsAnd(DT_GNU_HASH, DT_DEBUG, std::nullopt),
       Outcome::sameSymbols},
      {"no-sections-no-hash",
       [noGnuHash = noSectionsAnd(DT_GNU_HASH, DT_DEBUG, std::nullopt),
        hash = layout.dynamicEntry(original, DT_HASH)](std::string& bytes) {
         noGnuHash(bytes);
         put(bytes, hash, static_cast<decltype(Dynamic::d_tag)>(DT_DEBUG));
       },
       Outcome::refused},
      {"no-sections-string-size-huge", noSectionsAnd(DT_STRSZ, std::nullopt, huge),
       Outcome::refused},
      {"no-sections-symbols-not-loaded", noSectionsAnd(DT_SYMTAB, std::nullopt, huge),
       Outcome::refused},
      {"no-sections-no-string-table", noSectionsAnd(DT_STRTAB, DT_DEBUG, std::nullopt),
       Outcome::refused},
      {"no-sections-symbol-entry-small", noSectionsAnd(DT_SYMENT, std::nullopt, 4),
       Outcome::refused},
      {"no-sections-gnu-hash-buckets-huge", gnuHashWord(0, 0x7fffffff), Outcome::refused},
      {"no-sections-gnu-hash-bloom-huge", gnuHashWord(2, 0x7fffffff), Outcome::refused},
      {"no-sections-gnu-hash-symbols-after-buckets", gnuHashWord(1, 0x7fffffff), Outcome::refused},
      {"no-sections-dynamic-beyond-end",
       [=](std::string& bytes) {
         noSections(bytes);
         put(bytes, dynamicSegment + offsetof(Segment, p_offset), static_cast<Address>(size));
       },
       Outcome::sameSymbols},
      {"no-sections-not-dynamic",
       [=](std::string& bytes) {
         noSections(bytes);
         put(bytes, dynamicSegment + offsetof(Segment, p_type), std::uint32_t{PT_NULL});
       },
       Outcome::namesAsTexts},
      {"no-sections-program-header-count-extended",
       [=](std::string& bytes) {
         noSections(bytes);
         put(bytes, offsetof(Header, e_phnum), std::uint16_t{PN_XNUM});
       },
       Outcome::refused},
      {"no-sections-dynamic-not-loaded",
       [=](std::string& bytes) {
         noSections(bytes);
         put(bytes, dynamicSegment + offsetof(Segment, p_vaddr), huge);
       },
       Outcome::refused},
      // Without a dynamic segment, the section headers are all the dynamic
      // symbols are read by: lies in them are refused.
      {"no-dynamic-segment-symbols-link-beyond",
       withoutDynamic(sectionField(layout.symbolTable, link, std::uint32_t{0xffff})),
       Outcome::refused},
      {"no-dynamic-segment-symbols-offset-beyond",
       withoutDynamic(sectionField(layout.symbolTable, sectionOffset, huge)), Outcome::refused},
      {"no-dynamic-segment-symbols-size-ragged",
       withoutDynamic(sectionField(layout.symbolTable, sectionSize,
                                   static_cast<Address>(symbols.sh_size + 1))),
       Outcome::refused},
      {"no-dynamic-segment-strings-without-bytes",
       withoutDynamic(
           sectionField(layout.strings, offsetof(Section, sh_type), std::uint32_t{SHT_NOBITS})),
       Outcome::refused},
      // The loader's view: what the dynamic segment holds, however the
      // section headers or the segment's own size lie about it.
      {"dynamic-symbols-header-shrunk-to-one",
       sectionField(layout.symbolTable, sectionSize, static_cast<Address>(sizeof(Symbol))),
       Outcome::sameSymbols, true},
      {"dynamic-segment-size-one-entry",
       [=](std::string& bytes) {
         put(bytes, dynamicSegment + offsetof(Segment, p_filesz),
             static_cast<decltype(Segment::p_filesz)>(sizeof(Dynamic)));
       },
       Outcome::sameSymbols, true},
      {"dynamic-segment-offset-elsewhere",
       [=](std::string& bytes) {
         put(bytes, dynamicSegment + offsetof(Segment, p_offset), static_cast<Address>(0));
       },
       Outcome::sameSymbols, true},
      // A hash table that counts one symbol, and a header of one: the
      // symbols the relocations name are still bound, and read.
      {"dynamic-symbols-counted-as-one",
       [shrink =
            sectionField(layout.symbolTable, sectionSize, static_cast<Address>(sizeof(Symbol))),
        gnuHash = layout.dynamicEntry(original, DT_GNU_HASH),
        hash = layout.hashTable](std::string& bytes) {
         shrink(bytes);
         put(bytes, gnuHash, static_cast<decltype(Dynamic::d_tag)>(DT_DEBUG));
         put(bytes, hash + 4, std::uint32_t{1});
       },
       Outcome::sameUndefined, true},
      // Loaded sections typed as without bytes, as in a separate debug
      // file, over a file whose code and dynamic segment have them.
      {"loaded-sections-typed-without-bytes",
       [types = layout.loadedTypes](std::string& bytes) {
         for (const auto type : types) put(bytes, type, std::uint32_t{SHT_NOBITS});
       },
       Outcome::sameSymbols, true},
      // ld.so loads no shared object marked EM_486, though the kernel runs
      // a program so marked.
      {"machine-486", headerField(offsetof(Header, e_machine), std::uint16_t{6}),
       Outcome::otherMachine},
  };
}

struct WalkCase {
  std::string name;
  std::function<void(std::string&)> corrupt;
  std::uint64_t mostBytesRead;
};

// Tables walked through the dynamic segment or the section headers, in a
// file of 4 KiB and more made to claim 64 GiB: each walk ends with its own
// table's segment or section, or at the largest table the reader takes,
// never at the end of the file. Held by the bytes read, not by time.
template <class Header, class Section, class Segment, class Symbol, class Dynamic>
void checkWalkBounds(const std::string& original) {
  using Address = decltype(Header::e_shoff);
  const Layout<Header, Section, Segment, Symbol, Dynamic> layout(original);
  constexpr std::uint64_t claimed = std::uint64_t{64} << 30;
  // As far as the class's addresses and sizes reach into that.
  constexpr std::uint64_t reach =
      std::min<std::uint64_t>(claimed, std::numeric_limits<Address>::max());
  const std::uint64_t size = original.size();
  const auto& hash = layout.sections[layout.gnuHash];
  const auto noSections = [](std::string& bytes) {
    put(bytes, offsetof(Header, e_shoff), Address{0});
    put(bytes, offsetof(Header, e_shnum), std::uint16_t{0});
    put(bytes, offsetof(Header, e_shstrndx), std::uint16_t{0});
  };
  // The dynamic segment, moved to the tail of the claimed file.
  const auto& dynamic = layout.segments[layout.dynamicSegment];
  const std::string tail = original.substr(dynamic.p_offset, dynamic.p_filesz);
  // Every chain word of the GNU hash table without its end bit, and zeros
  // from there to the end of the file's bytes, so that nothing ends a chain.
  const auto unterminated = [&](std::string& bytes) {
    noSections(bytes);
    put(bytes, layout.segmentField(layout.dynamicSegment, offsetof(Segment, p_offset)),
        static_cast<Address>(reach - tail.size()));
    const auto buckets = get<std::uint32_t>(bytes, hash.sh_offset);
    const auto bloom = get<std::uint32_t>(bytes, hash.sh_offset + 8);
    const std::uint64_t chains = hash.sh_offset + 16 + bloom * sizeof(Address) + buckets * 4;
    for (std::uint64_t at = chains; at + 4 <= hash.sh_offset + hash.sh_size; at += 4) {
      put(bytes, at, get<std::uint32_t>(bytes, at) & ~std::uint32_t{1});
    }
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(hash.sh_offset + hash.sh_size),
              bytes.end(), '\0');
  };
  // The loaded segment that holds the GNU hash table made to reach the
  // claimed end of the file.
  const auto segmentToEnd = [&](std::string& bytes) {
    for (unsigned index = 0; index < layout.segments.size(); ++index) {
      const auto& segment = layout.segments[index];
      if (segment.p_type != PT_LOAD || hash.sh_addr < segment.p_vaddr ||
          hash.sh_addr >= segment.p_vaddr + segment.p_filesz) {
        continue;
      }
      const auto length =
          static_cast<Address>(reach - std::max<std::uint64_t>(segment.p_offset, segment.p_vaddr));
      put(bytes, layout.segmentField(index, offsetof(Segment, p_filesz)), length);
      put(bytes, layout.segmentField(index, offsetof(Segment, p_memsz)), length);
    }
  };
  const auto dynamicValue = [&](std::int64_t tag, std::uint64_t value) {
    const auto entry = layout.dynamicEntry(original, tag);
    return [=](std::string& bytes) {
      put(bytes, entry + offsetof(Dynamic, d_un), static_cast<Address>(value));
    };
  };
  const auto noGnuHash = [&,
                          entry = layout.dynamicEntry(original, DT_GNU_HASH)](std::string& bytes) {
    put(bytes, entry, static_cast<decltype(Dynamic::d_tag)>(DT_DEBUG));
  };
  const auto hashEntry = [&](std::string& bytes, std::uint32_t count) {
    for (const auto& section : layout.sections) {
      if (section.sh_type == SHT_HASH) put(bytes, section.sh_offset + 4, count);
    }
  };
  const auto symbols = layout.sectionField(layout.symbolTable, offsetof(Section, sh_size));
  const auto strings = layout.sectionField(layout.strings, offsetof(Section, sh_size));
  // The chain words of the most symbols a table of the largest size holds.
  const std::uint64_t longestChain = maximumTableSize / sizeof(Symbol) * 4 + 4 * size;
  // Records of 64 bytes or fewer: 1 GiB of them fits in what either class claims.
  constexpr std::uint32_t manyRecords = std::uint32_t{1} << 24;
  const WalkCase cases[] = {
      {"unterminated-gnu-hash-chain", unterminated, 4 * size},
      {"unterminated-gnu-hash-chain-in-a-segment-to-the-end",
       [&](std::string& bytes) {
         unterminated(bytes);
         segmentToEnd(bytes);
       },
       longestChain},
      {"hash-count-huge",
       [&](std::string& bytes) {
         noSections(bytes);
         noGnuHash(bytes);
         hashEntry(bytes, 0xffffffff);
       },
       4 * size},
      {"hash-count-huge-in-a-segment-to-the-end",
       [&](std::string& bytes) {
         noSections(bytes);
         noGnuHash(bytes);
         hashEntry(bytes, 0xffffffff);
         segmentToEnd(bytes);
       },
       4 * size},
      {"dynamic-strings-to-the-end",
       [&](std::string& bytes) {
         noSections(bytes);
         dynamicValue(DT_STRSZ, reach / 2)(bytes);
       },
       4 * size},
      {"symbol-section-to-the-end",
       [&](std::string& bytes) {
         put(bytes, symbols,
             static_cast<Address>((reach - layout.sections[layout.symbolTable].sh_offset) /
                                  sizeof(Symbol) * sizeof(Symbol)));
       },
       4 * size},
      {"string-section-to-the-end",
       [&](std::string& bytes) {
         put(bytes, strings,
             static_cast<Address>(reach - layout.sections[layout.strings].sh_offset));
       },
       4 * size},
      // Counts in section header 0 whose tables fit in the claimed file
      // but not in a table the reader takes: refused before libelf would
      // allocate for them.
      {"section-count-in-first-header-fits-the-file",
       [&](std::string& bytes) {
         put(bytes, offsetof(Header, e_shnum), std::uint16_t{0});
         put(bytes, layout.sectionField(0, offsetof(Section, sh_size)), Address{manyRecords});
       },
       4 * size},
      {"segment-count-in-first-header-fits-the-file",
       [&](std::string& bytes) {
         put(bytes, offsetof(Header, e_phnum), std::uint16_t{PN_XNUM});
         put(bytes, layout.sectionField(0, offsetof(Section, sh_info)), std::uint32_t{manyRecords});
       },
       4 * size},
  };
  for (const auto& row : cases) {
    std::string bytes = original;
    row.corrupt(bytes);
    const bool moved =
        get<decltype(Segment::p_offset)>(
            bytes, layout.segmentField(layout.dynamicSegment, offsetof(Segment, p_offset))) !=
        dynamic.p_offset;
    const FileInMemory file(bytes, reach, moved ? std::string_view(tail) : std::string_view());
    std::string outcome = "read";
    try {
      (void)readElf(file, [](const ElfSymbol&) {});
    } catch (const ElfError& error) {
      outcome = error.what();
    }
    expect(file.bytesRead() <= row.mostBytesRead,
           row.name + ": " + std::to_string(file.bytesRead()) + " bytes read, more than " +
               std::to_string(row.mostBytesRead));
    std::cout << row.name << ": " << file.bytesRead() << " bytes read of " << reach << ", "
              << outcome << '\n';
  }
}

// An i386 program of one loaded segment, `size` bytes of data after its
// headers with the texts at their offsets in it, and no dynamic segment.
std::string programWithData(std::uint64_t size,
                            const std::vector<std::pair<std::uint64_t, std::string>>& texts) {
  constexpr std::uint64_t headers = sizeof(Elf32_Ehdr) + sizeof(Elf32_Phdr);
  std::string bytes(headers + size, '\0');
  Elf32_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS32;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_machine = EM_386;
  header.e_version = EV_CURRENT;
  header.e_phoff = sizeof(Elf32_Ehdr);
  header.e_ehsize = sizeof(Elf32_Ehdr);
  header.e_phentsize = sizeof(Elf32_Phdr);
  header.e_phnum = 1;
  Elf32_Phdr segment{};
  segment.p_type = PT_LOAD;
  segment.p_offset = headers;
  segment.p_vaddr = 0x10000;
  segment.p_filesz = static_cast<Elf32_Word>(size);
  segment.p_memsz = segment.p_filesz;
  segment.p_flags = PF_R;
  put(bytes, 0, header);
  put(bytes, sizeof(Elf32_Ehdr), segment);
  for (const auto& [offset, text] : texts) {
    bytes.replace(headers + offset, std::min<std::uint64_t>(text.size(), size - offset), text, 0,
                  std::min<std::uint64_t>(text.size(), size - offset));
  }
  return bytes;
}

// The texts of loaded data that hold the words: found across the edges of
// the blocks they are read in, cut where they are long, counted beyond the
// first few, and searched no further than the bound.
void checkDataTexts() {
  constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
  const std::vector<std::string_view> words = {"libOrvandel.so", "10SambaArray", "_Z5strip"};
  std::vector<std::pair<std::uint64_t, std::string>> many;
  std::vector<std::string> firstOfMany;
  for (std::size_t index = 0; index < maximumDataTexts + 3; ++index) {
    many.emplace_back(index * 64, "_Z5strip" + std::to_string(index));
    if (index < maximumDataTexts) firstOfMany.push_back(many.back().second);
  }
  const struct {
    const char* name;
    std::uint64_t size;
    std::vector<std::pair<std::uint64_t, std::string>> texts;
    std::vector<std::string> found;
    std::size_t leftOut;
  } rows[] = {
      {"none", 4096, {{10, "libOrvandel"}, {100, "SambaArray"}}, {}, 0},
      {"at both ends",
       4096,
       {{0, "libOrvandel.so.0"}, {4096 - 15, "_ZN10SambaArray"}},
       {"libOrvandel.so.0", "_ZN10SambaArray"},
       0},
      {"across a block's edge",
       3 * mebibyte,
       {{mebibyte - 5, "libOrvandel.so.0"}, {2 * mebibyte - 20, "_ZN10SambaArray4sizeEv"}},
       {"libOrvandel.so.0", "_ZN10SambaArray4sizeEv"},
       0},
      {"two words in one text",
       4096,
       {{40, "libOrvandel.so.0 _Z5stripRSs"}},
       {"libOrvandel.so.0 _Z5stripRSs"},
       0},
      {"the same text twice", 4096, {{40, "_Z5stripRSs"}, {80, "_Z5stripRSs"}}, {"_Z5stripRSs"}, 0},
      {"a long text",
       4096,
       {{8, std::string(400, 'a') + "libOrvandel.so.0" + std::string(400, 'b')}},
       {"libOrvandel.so.0" + std::string(maximumDataText - 16, 'b')},
       0},
      {"many texts", 4096, many, firstOfMany, 3},
  };
  for (const auto& row : rows) {
    const std::string bytes = programWithData(row.size, row.texts);
    const MemoryBytes file(bytes);
    const ElfContents contents = readElf(file, {}, words);
    expect(contents.dataTexts == row.found && contents.dataTextsLeftOut == row.leftOut,
           std::string("data texts, ") + row.name + ": " +
               std::to_string(contents.dataTexts.size()) + " found, " +
               std::to_string(contents.dataTextsLeftOut) + " left out");
  }
  // A segment of 300 MiB: 256 MiB searched, the rest counted, and no more
  // read than what is searched.
  const std::string header = programWithData(0, {});
  std::string bytes = header;
  Elf32_Phdr segment = get<Elf32_Phdr>(bytes, sizeof(Elf32_Ehdr));
  segment.p_filesz = segment.p_memsz = 300 * mebibyte;
  put(bytes, sizeof(Elf32_Ehdr), segment);
  const FileInMemory file(bytes, bytes.size() + 300 * mebibyte, "libOrvandel.so.0");
  const ElfContents contents = readElf(file, {}, words);
  expect(contents.dataBytesSearched == maximumDataBytes &&
             contents.dataBytesNotSearched == 300 * mebibyte - maximumDataBytes &&
             contents.dataTexts.empty(),
         "data beyond the bound: " + std::to_string(contents.dataBytesNotSearched) +
             " bytes not searched");
  expect(file.bytesRead() <= maximumDataBytes + mebibyte,
         "data beyond the bound: " + std::to_string(file.bytesRead()) + " bytes read");
}

// The original's sections, its notes retyped, then copies of `model` over
// `region` (each `step` bytes further in, modulo 4 KiB), then the build-id's
// note section again; the note segment made no note.
template <class Layout, class Section>
std::string withOverlappingSections(const std::string& original, const Layout& layout,
                                    const Section& buildIdNote, const Section& model,
                                    const std::string& region, std::uint64_t step) {
  constexpr std::uint64_t copies = 16000;
  std::string bytes = original;
  bytes.resize((bytes.size() + 7) & ~std::size_t{7});
  const std::uint64_t regionOffset = bytes.size();
  bytes += region;
  std::vector<Section> table = layout.sections;
  for (auto& section : table) {
    if (section.sh_type == SHT_NOTE) section.sh_type = SHT_PROGBITS;
  }
  for (std::uint64_t index = 0; index < copies; ++index) {
    Section copy = model;
    const std::uint64_t skip = (index * step) % 4096;
    copy.sh_offset = static_cast<decltype(copy.sh_offset)>(regionOffset + skip);
    copy.sh_size = static_cast<decltype(copy.sh_size)>(region.size() - skip);
    table.push_back(copy);
  }
  table.push_back(buildIdNote);
  auto header = layout.header;
  header.e_shoff = static_cast<decltype(header.e_shoff)>(bytes.size());
  header.e_shnum = static_cast<decltype(header.e_shnum)>(table.size());
  std::string headers(table.size() * sizeof(Section), '\0');
  std::memcpy(headers.data(), table.data(), headers.size());
  bytes += headers;
  put(bytes, 0, header);
  // The note segment names the build-id too: only the sections may lead to it.
  for (unsigned index = 0; index < layout.segments.size(); ++index) {
    if (layout.segments[index].p_type == PT_NOTE) {
      put(bytes, layout.segmentField(index, 0), std::uint32_t{PT_NULL});  // p_type
    }
  }
  return bytes;
}

// Many section headers over the same bytes, as a file may claim them:
// 16,000 note sections over one MiB that holds no build-id, with the real
// build-id's note section after them; 16,000 .comment sections over 64
// KiB; 16,000 loaded data sections over one MiB. Each range is read once,
// the build-id is found, and the bytes read stay in proportion to the
// file's size. Held by the bytes read, not by time.
template <class Header, class Section, class Segment, class Symbol, class Dynamic>
void checkWorkInProportion(const std::string& original) {
  const Layout<Header, Section, Segment, Symbol, Dynamic> layout(original);
  const std::string expectedId = readElf(MemoryBytes(original), {}).buildId;
  constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
  const std::vector<std::string_view> words = {"libOrvandel.so", "10SambaArray", "_Z5strip"};
  const auto sectionNamed = [&](std::uint32_t type, std::uint64_t flags) {
    for (const auto& section : layout.sections) {
      if (section.sh_type == type && (section.sh_flags & (flags | SHF_EXECINSTR)) == flags) {
        return section;
      }
    }
    throw std::logic_error("the fixture has no section of type " + std::to_string(type));
  };
  const Section buildIdNote = sectionNamed(SHT_NOTE, 0);
  Section comment{};
  for (const auto& section : layout.sections) {
    if (section.sh_type == SHT_PROGBITS && (section.sh_flags & SHF_ALLOC) == 0 &&
        (section.sh_flags & SHF_STRINGS) != 0) {
      comment = section;  // .comment: the one string section not loaded
    }
  }
  const Section data = sectionNamed(SHT_PROGBITS, SHF_ALLOC);
  std::string comments;
  while (comments.size() < 64 * 1024 - 32) {
    comments += "GCC: (crafted) " + std::to_string(comments.size()) + '\0';
  }
  const struct {
    const char* name = nullptr;
    Section model{};
    std::string region;
    std::uint64_t step = 0;
  } rows[] = {
      {"note sections over one MiB", buildIdNote, std::string(mebibyte, '\0'), 4},
      {"note sections over one MiB, all alike", buildIdNote, std::string(mebibyte, '\0'), 0},
      {".comment sections over 64 KiB", comment, comments, 0},
      {"loaded data sections over one MiB", data, std::string(mebibyte, 'x'), 4},
  };
  for (const auto& row : rows) {
    const std::string bytes =
        withOverlappingSections(original, layout, buildIdNote, row.model, row.region, row.step);
    const FileInMemory file(bytes, bytes.size(), {});
    const ElfContents contents = readElf(
        file, [](const ElfSymbol&) {}, words);
    std::cout << row.name << ": " << file.bytesRead() << " bytes read of " << bytes.size() << '\n';
    expect(file.bytesRead() <= 2 * bytes.size(),
           std::string(row.name) + ": " + std::to_string(file.bytesRead()) +
               " bytes read, more than twice the file's " + std::to_string(bytes.size()));
    expect(contents.buildId == expectedId,
           std::string(row.name) + ": build-id " + contents.buildId + ", not " + expectedId);
  }
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read " + path);
  return bytes.str();
}

// The command's exit status on the file, with its error output.
int runCommand(const std::string& command, const std::string& library, const std::string& file,
               std::string& errors) {
  const std::string errorFile = file + ".errors";
  std::vector<std::string> words = {command, "--library", library, file};
  std::vector<char*> arguments;
  arguments.reserve(words.size() + 1);
  for (auto& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, command.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child) {
    throw std::runtime_error("cannot run " + command);
  }
  errors = readFile(errorFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The corrupted bytes, read in this process, as the row expects.
void checkRead(const Case& row, const std::string& bytes, const ElfSymbols& expected) {
  const auto read = tryRead(bytes);
  const std::string name = row.name + ": ";
  switch (row.outcome) {
    case Outcome::refused:
      if (read) fail(name + "read, not refused");
      break;
    case Outcome::sameSymbols:
    case Outcome::otherMachine:
      if (!read || !sameSymbols(*read, expected)) fail(name + "not read as the original");
      if (read && row.sameNeeded && read->needed != expected.needed) {
        fail(name + "DT_NEEDED not read as the original's");
      }
      if (read && row.outcome == Outcome::otherMachine &&
          read->kind.machine != get<std::uint16_t>(bytes, EI_NIDENT + 2)) {
        fail(name + "not read as of the machine it is marked for");
      }
      break;
    case Outcome::sameUndefined:
      if (!read || undefinedOf(*read) != undefinedOf(expected)) {
        fail(name + "not read with the original's undefined symbols");
      }
      break;
    case Outcome::noSymbols:
    case Outcome::namesAsTexts:
      if (!read || !read->symbols.empty()) fail(name + "not read as a file without symbols");
      break;
  }
}

void checkCase(const Case& row, const std::string& original, const ElfSymbols& expected,
               const std::string& command, const std::string& library,
               const std::filesystem::path& scratch) {
  std::string bytes = original;
  row.corrupt(bytes);
  checkRead(row, bytes, expected);
  const std::string name = row.name + ": ";

  const std::string file = (scratch / row.name).string();
  std::ofstream(file, std::ios::binary) << bytes;
  std::string errors;
  const int status = runCommand(command, library, file, errors);
  const int expectedStatus = row.outcome == Outcome::refused        ? 2
                             : row.outcome == Outcome::otherMachine ? 1
                             : row.outcome == Outcome::namesAsTexts ? 3
                                                                    : 0;
  if (status != expectedStatus) {
    fail(name + "orvandel-compat exited with " + std::to_string(status) + ", expected " +
         std::to_string(expectedStatus) + ": " + errors);
  }
  if (expectedStatus == 2 && errors.find("orvandel-compat: " + file + ": ") != 0) {
    fail(name + "the error does not name the file: " + errors);
  }
}

// The file's prefixes are refused, or read as the whole file, and so is the
// file without its section headers. With flipBytes, so is the file with each
// byte flipped in turn, where only the absence of a crash or of a read
// outside the file can be checked.
//
// The prefixes checked are those that end in the file's first or last 4 KiB,
// where the headers and the section headers are: every cut between loses the
// same section headers, and only every 127th of those is checked.
void checkWholeFile(const std::string& path, bool flipBytes) {
  std::string bytes = readFile(path);
  const auto whole = tryRead(bytes);
  if (!whole) return fail(path + ": the original is refused");
  constexpr std::size_t edge = 4096;
  std::size_t prefixes = 0;
  for (std::size_t length = 0; length < bytes.size();
       length += length < edge || length + edge >= bytes.size() ? 1 : 127) {
    const auto read = tryRead(std::string_view{bytes}.substr(0, length));
    if (read && !sameSymbols(*read, *whole)) {
      return fail(path + " cut to " + std::to_string(length) + " bytes: read differently");
    }
    ++prefixes;
  }
  std::cout << path << ": " << prefixes << " prefixes refused or read whole\n";
  if (flipBytes) {
    std::size_t refused = 0;
    for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
      bytes[offset] = static_cast<char>(~bytes[offset]);
      refused += tryRead(bytes) ? 0 : 1;
      bytes[offset] = static_cast<char>(~bytes[offset]);
    }
    std::cout << path << ": " << refused << " of " << bytes.size()
              << " single-byte flips refused, the rest read\n";
  }

  const std::vector<std::string_view> words = {"libOrvandel.so", "10SambaArray", "_Z5strip"};
  const MemoryBytes withSectionsBytes(bytes);
  const auto texts = readElf(withSectionsBytes, {}, words).dataTexts;
  const bool is64 = bytes[EI_CLASS] == ELFCLASS64;
  put(bytes, is64 ? offsetof(Elf64_Ehdr, e_shoff) : offsetof(Elf32_Ehdr, e_shoff),
      is64 ? std::uint64_t{0} : std::uint32_t{0});
  const auto withoutSections = tryRead(bytes);
  if (!withoutSections || !sameSymbols(*withoutSections, *whole)) {
    fail(path + ": without section headers, not read as with them");
  }
  // The names of its dynamic string table are no texts of its data, with
  // section headers or without.
  const MemoryBytes withoutSectionsBytes(bytes);
  expect(texts.empty() && readElf(withoutSectionsBytes, {}, words).dataTexts.empty(),
         path + ": its symbol names are taken for texts of its data");
}

int run(int argc, char** argv) {
  const std::string command = argv[1];
  const std::string library = argv[2];
  const std::filesystem::path scratch = argv[3];
  const std::string caller = argv[4];
  std::filesystem::create_directories(scratch);

  const std::string original = readFile(caller);
  const auto expected = tryRead(original);
  if (!expected) {
    std::cout << "FAIL: " << caller << " is refused\n";
    return 1;
  }
  const auto cases =
      original[EI_CLASS] == ELFCLASS64
          ? casesFor<Elf64_Ehdr, Elf64_Shdr, Elf64_Phdr, Elf64_Sym, Elf64_Dyn>(original)
          : casesFor<Elf32_Ehdr, Elf32_Shdr, Elf32_Phdr, Elf32_Sym, Elf32_Dyn>(original);
  for (const auto& row : cases) checkCase(row, original, *expected, command, library, scratch);
  if (original[EI_CLASS] == ELFCLASS64) {
    checkWalkBounds<Elf64_Ehdr, Elf64_Shdr, Elf64_Phdr, Elf64_Sym, Elf64_Dyn>(original);
  } else {
    checkWalkBounds<Elf32_Ehdr, Elf32_Shdr, Elf32_Phdr, Elf32_Sym, Elf32_Dyn>(original);
  }
  std::cout << cases.size() << " corruptions of " << caller << " checked\n";
  if (original[EI_CLASS] == ELFCLASS64) {
    checkWorkInProportion<Elf64_Ehdr, Elf64_Shdr, Elf64_Phdr, Elf64_Sym, Elf64_Dyn>(original);
  } else {
    checkWorkInProportion<Elf32_Ehdr, Elf32_Shdr, Elf32_Phdr, Elf32_Sym, Elf32_Dyn>(original);
  }

  checkDataTexts();
  for (int index = 4; index < argc; ++index) checkWholeFile(argv[index], index == 4);
  return failures() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: compat_corrupt_elf_test COMMAND LIBRARY SCRATCH-DIR CALLER [FILE...]\n";
    return 2;
  }
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {  // a fixture this test cannot use
    std::cout << "FAIL: " << error.what() << '\n';
    return 1;
  }
}
