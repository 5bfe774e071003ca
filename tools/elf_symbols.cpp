// Reading an ELF file's dynamic symbols from its bytes. Every read goes
// through Image, which copies a record only once it has checked that the
// record lies inside the file; sizes and counts taken from the file are
// checked against its length before they are multiplied, so that a corrupt
// value can neither overflow nor send a read past the end.

#include "elf_symbols.h"

#include <elf.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

namespace {

struct Elf32 {
  using Header = Elf32_Ehdr;
  using Section = Elf32_Shdr;
  using Segment = Elf32_Phdr;
  using Symbol = Elf32_Sym;
  using Dynamic = Elf32_Dyn;
  static constexpr int bits = 32;
};

struct Elf64 {
  using Header = Elf64_Ehdr;
  using Section = Elf64_Shdr;
  using Segment = Elf64_Phdr;
  using Symbol = Elf64_Sym;
  using Dynamic = Elf64_Dyn;
  static constexpr int bits = 64;
};

ElfError corrupt(const std::string& what) {
  return ElfError{"truncated or corrupt ELF file: " + what};
}

// The file's bytes, read only through bounds-checked copies, in the file's
// byte order.
class Image {
 public:
  Image(std::string_view bytes, bool bigEndian)
      : bytes_(bytes), swap_(bigEndian != (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)) {}

  [[nodiscard]] std::uint64_t size() const { return bytes_.size(); }

  [[nodiscard]] bool contains(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

  // Refuses the file unless [offset, offset + length) lies in it.
  void require(std::uint64_t offset, std::uint64_t length, const std::string& what) const {
    if (!contains(offset, length)) {
      throw corrupt(what + " (" + std::to_string(length) + " bytes at offset " +
                    std::to_string(offset) + ") goes beyond the end of the file (" +
                    std::to_string(bytes_.size()) + " bytes)");
    }
  }

  [[nodiscard]] std::string_view span(std::uint64_t offset, std::uint64_t length,
                                      const std::string& what) const {
    require(offset, length, what);
    return bytes_.substr(offset, length);
  }

  template <class Record>
  [[nodiscard]] Record record(std::uint64_t offset, const std::string& what) const {
    Record value{};
    std::memcpy(&value, span(offset, sizeof(Record), what).data(), sizeof(Record));
    return value;
  }

  // A field of a record, in this machine's byte order.
  template <class Field>
  [[nodiscard]] Field order(Field value) const {
    if (swap_) {
      unsigned char bytes[sizeof(Field)];
      std::memcpy(bytes, &value, sizeof(Field));
      std::reverse(bytes, bytes + sizeof(Field));
      std::memcpy(&value, bytes, sizeof(Field));
    }
    return value;
  }

  [[nodiscard]] std::uint32_t word(std::uint64_t offset, const std::string& what) const {
    return order(record<std::uint32_t>(offset, what));
  }

 private:
  std::string_view bytes_;
  bool swap_;
};

// Offsets into `strings` come from the file: the name must start inside the
// table and end with a NUL inside it.
std::string nameAt(std::string_view strings, std::uint64_t offset, std::uint64_t index) {
  const std::string where = "the name of symbol " + std::to_string(index);
  if (offset >= strings.size()) {
    throw corrupt(where + " starts at " + std::to_string(offset) + ", beyond its string table (" +
                  std::to_string(strings.size()) + " bytes)");
  }
  const auto end = strings.find('\0', offset);
  if (end == std::string_view::npos) {
    throw corrupt(where + " does not end inside its string table");
  }
  return std::string(strings.substr(offset, end - offset));
}

template <class Elf>
class Parser {
 public:
  using Header = typename Elf::Header;
  using Section = typename Elf::Section;
  using Segment = typename Elf::Segment;
  using Symbol = typename Elf::Symbol;
  using Dynamic = typename Elf::Dynamic;

  explicit Parser(const Image& image)
      : image_(image), header_(image.record<Header>(0, "the ELF header")) {}

  ElfSymbols parse() {
    ElfSymbols result;
    result.kind.bits = Elf::bits;
    result.kind.bigEndian = header_.e_ident[EI_DATA] == ELFDATA2MSB;
    result.kind.machine = image_.order(header_.e_machine);
    result.kind.type = image_.order(header_.e_type);
    if (result.kind.type != ET_EXEC && result.kind.type != ET_DYN && result.kind.type != ET_REL) {
      throw ElfError((result.kind.type == ET_CORE
                          ? std::string("a core dump")
                          : "an ELF file of type " + std::to_string(result.kind.type)) +
                     ", not an executable, shared object or object file");
    }
    readSections();
    readSegments();
    result.kind.hasInterpreter = std::any_of(segments_.begin(), segments_.end(), [&](auto& s) {
      return image_.order(s.p_type) == PT_INTERP;
    });

    // A relocatable object has no dynamic symbols yet: its own table holds
    // the names it will ask the linker for.
    const std::uint32_t tableType = result.kind.type == ET_REL ? SHT_SYMTAB : SHT_DYNSYM;
    const auto table = std::find_if(sections_.begin(), sections_.end(),
                                    [&](auto& s) { return image_.order(s.sh_type) == tableType; });
    if (table != sections_.end()) {
      result.symbols = symbolsOfSection(*table);
    } else if (result.kind.type != ET_REL) {
      result.symbols = symbolsOfDynamicSegment();
    }
    return result;
  }

 private:
  // The section header table, or none if e_shoff is 0. With more than
  // SHN_LORESERVE sections, e_shnum is 0 and the first header holds the count.
  void readSections() {
    const std::uint64_t offset = image_.order(header_.e_shoff);
    if (offset == 0) return;
    std::uint64_t count = image_.order(header_.e_shnum);
    if (count == 0) {
      count = image_.order(image_.record<Section>(offset, "section header 0").sh_size);
    }
    sections_ =
        readTable<Section>(offset, image_.order(header_.e_shentsize), count, "section header");
  }

  // The program header table. With PN_XNUM or more segments, the first
  // section header holds the count.
  void readSegments() {
    std::uint64_t count = image_.order(header_.e_phnum);
    if (count == 0) return;
    if (count == PN_XNUM) {
      if (sections_.empty()) {
        throw corrupt("the segment count is in section header 0, and there is none");
      }
      count = image_.order(sections_[0].sh_info);
    }
    segments_ = readTable<Segment>(image_.order(header_.e_phoff), image_.order(header_.e_phentsize),
                                   count, "program header");
  }

  // `count` records of a header table at `offset`, `entrySize` bytes apart,
  // each checked to lie in the file; `what` names one record in messages.
  template <typename Record>
  [[nodiscard]] std::vector<Record> readTable(std::uint64_t offset, std::uint64_t entrySize,
                                              std::uint64_t count, const std::string& what) const {
    if (entrySize < sizeof(Record)) {
      throw corrupt(what + "s of " + std::to_string(entrySize) + " bytes, smaller than a " + what);
    }
    if (count > image_.size() / entrySize) {
      throw corrupt(std::to_string(count) + " " + what + "s of " + std::to_string(entrySize) +
                    " bytes, more than the file (" + std::to_string(image_.size()) +
                    " bytes) holds");
    }
    image_.require(offset, count * entrySize, "the " + what + " table");
    std::vector<Record> records;
    for (std::uint64_t index = 0; index < count; ++index) {
      records.push_back(image_.record<Record>(offset + index * entrySize, "a " + what));
    }
    return records;
  }

  [[nodiscard]] std::string_view sectionBytes(const Section& section,
                                              const std::string& what) const {
    if (image_.order(section.sh_type) == SHT_NOBITS) {
      throw corrupt(what + " has no bytes in the file");
    }
    return image_.span(image_.order(section.sh_offset), image_.order(section.sh_size), what);
  }

  [[nodiscard]] std::vector<DynamicSymbol> symbolsOfSection(const Section& table) const {
    const std::uint64_t entrySize = image_.order(table.sh_entsize);
    const std::uint64_t size = image_.order(table.sh_size);
    if (entrySize < sizeof(Symbol)) {
      throw corrupt("a symbol table with entries of " + std::to_string(entrySize) +
                    " bytes, smaller than a symbol");
    }
    if (size % entrySize != 0) {
      throw corrupt("a symbol table of " + std::to_string(size) +
                    " bytes, not a whole number of entries");
    }
    const std::uint64_t link = image_.order(table.sh_link);
    if (link >= sections_.size() || image_.order(sections_[link].sh_type) != SHT_STRTAB) {
      throw corrupt("the symbol table's names are in section " + std::to_string(link) +
                    ", which is not a string table");
    }
    return symbolsAt(image_.order(table.sh_offset), size / entrySize, entrySize,
                     sectionBytes(sections_[link], "the symbol table's string table"));
  }

  // Without section headers: the tables that the dynamic segment points to,
  // sized by the hash table, since nothing else gives the symbol count.
  [[nodiscard]] std::vector<DynamicSymbol> symbolsOfDynamicSegment() const {
    const auto dynamic = std::find_if(segments_.begin(), segments_.end(), [&](auto& s) {
      return image_.order(s.p_type) == PT_DYNAMIC;
    });
    if (dynamic == segments_.end()) return {};  // linked statically: nothing dynamic
    const std::uint64_t start = image_.order(dynamic->p_offset);
    const std::uint64_t entries = image_.order(dynamic->p_filesz) / sizeof(Dynamic);
    image_.require(start, entries * sizeof(Dynamic), "the dynamic segment");

    std::optional<std::uint64_t> symbolTable;
    std::optional<std::uint64_t> stringTable;
    std::optional<std::uint64_t> stringSize;
    std::optional<std::uint64_t> hash;
    std::optional<std::uint64_t> gnuHash;
    std::uint64_t entrySize = sizeof(Symbol);
    for (std::uint64_t index = 0; index < entries; ++index) {
      const auto entry = image_.record<Dynamic>(start + index * sizeof(Dynamic), "a dynamic entry");
      const auto tag = image_.order(entry.d_tag);
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): every tag read here holds a number
      const std::uint64_t value = image_.order(entry.d_un.d_val);
      if (tag == DT_NULL) break;
      if (tag == DT_SYMTAB) symbolTable = value;
      if (tag == DT_STRTAB) stringTable = value;
      if (tag == DT_STRSZ) stringSize = value;
      if (tag == DT_SYMENT) entrySize = value;
      if (tag == DT_HASH) hash = value;
      if (tag == DT_GNU_HASH) gnuHash = value;
    }
    if (!symbolTable || !stringTable || !stringSize) {
      throw corrupt("the dynamic segment lacks DT_SYMTAB, DT_STRTAB or DT_STRSZ");
    }
    if (entrySize < sizeof(Symbol)) {
      throw corrupt("dynamic symbols of " + std::to_string(entrySize) +
                    " bytes, smaller than a symbol");
    }
    std::uint64_t count = 0;
    if (gnuHash) {
      count = countFromGnuHash(fileOffset(*gnuHash, "DT_GNU_HASH"));
    } else if (hash) {
      count = image_.word(fileOffset(*hash, "DT_HASH") + 4, "the hash table");  // nchain
    } else {
      throw corrupt("no section headers and no hash table: the symbol count is unknown");
    }
    if (count > image_.size() / entrySize) {
      throw corrupt(std::to_string(count) + " dynamic symbols of " + std::to_string(entrySize) +
                    " bytes, more than the file (" + std::to_string(image_.size()) +
                    " bytes) holds");
    }
    const std::uint64_t symbols = fileOffset(*symbolTable, "DT_SYMTAB");
    return symbolsAt(symbols, count, entrySize,
                     image_.span(fileOffset(*stringTable, "DT_STRTAB"), *stringSize,
                                 "the dynamic string table"));
  }

  // The file offset of a loaded address, through the PT_LOAD segment that
  // holds it.
  [[nodiscard]] std::uint64_t fileOffset(std::uint64_t address, const std::string& what) const {
    for (const auto& segment : segments_) {
      if (image_.order(segment.p_type) != PT_LOAD) continue;
      const std::uint64_t start = image_.order(segment.p_vaddr);
      const std::uint64_t length = image_.order(segment.p_filesz);
      const std::uint64_t offset = image_.order(segment.p_offset);
      if (address < start || address - start >= length) continue;
      image_.require(offset, length, "a loaded segment");
      return offset + (address - start);  // inside the segment, so inside the file
    }
    throw corrupt(what + " points outside the file's loaded segments");
  }

  // GNU hash tables cover the symbols from symbolOffset on, each bucket
  // starting a chain whose last entry has its low bit set: the count is one
  // past the end of the chain of the highest bucket.
  [[nodiscard]] std::uint64_t countFromGnuHash(std::uint64_t offset) const {
    const std::string what = "the GNU hash table";
    const std::uint64_t bucketCount = image_.word(offset, what);
    const std::uint64_t symbolOffset = image_.word(offset + 4, what);
    const std::uint64_t bloomWords = image_.word(offset + 8, what);
    const std::uint64_t buckets = offset + 16 + bloomWords * (Elf::bits / 8);
    image_.require(buckets, bucketCount * 4, what);
    std::uint64_t highest = 0;
    for (std::uint64_t index = 0; index < bucketCount; ++index) {
      highest = std::max<std::uint64_t>(highest, image_.word(buckets + index * 4, what));
    }
    if (highest == 0) return symbolOffset;  // every bucket empty
    if (highest < symbolOffset) throw corrupt(what + " has a bucket below its symbols");
    const std::uint64_t chains = buckets + bucketCount * 4;
    std::uint64_t last = highest;
    // Each step reads further into the file, so a chain without an end runs
    // into the file's end and is refused there.
    while ((image_.word(chains + (last - symbolOffset) * 4, what) & 1) == 0) ++last;
    return last + 1;
  }

  [[nodiscard]] std::vector<DynamicSymbol> symbolsAt(std::uint64_t offset, std::uint64_t count,
                                                     std::uint64_t entrySize,
                                                     std::string_view strings) const {
    // Both callers give counts no larger than a size read from the file
    // divided by entrySize, so the product cannot overflow.
    image_.require(offset, count * entrySize, "the symbol table");
    // Names may share their ends (a linker stores "size" inside "_size"), but
    // names that add up to many times their table are refused, not copied:
    // symbols that all point at one long name could exhaust memory.
    std::uint64_t nameBytesLeft = 4 * std::uint64_t{strings.size()} + 4096;
    std::vector<DynamicSymbol> symbols;
    // Entry 0 is the undefined symbol that every table starts with.
    for (std::uint64_t index = 1; index < count; ++index) {
      const auto symbol = image_.record<Symbol>(offset + index * entrySize, "a symbol");
      const auto binding = ELF32_ST_BIND(symbol.st_info);
      if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
      std::string name = nameAt(strings, image_.order(symbol.st_name), index);
      if (name.size() > nameBytesLeft) {
        throw corrupt("the symbol names add up to many times the size of their string table");
      }
      nameBytesLeft -= name.size();
      symbols.push_back({std::move(name), image_.order(symbol.st_shndx) != SHN_UNDEF});
    }
    return symbols;
  }

  const Image& image_;
  Header header_;
  std::vector<Section> sections_;
  std::vector<Segment> segments_;
};

std::string machineName(unsigned machine) {
  static const std::pair<unsigned, const char*> names[] = {
      {EM_386, "i386"},    {EM_X86_64, "x86-64"},    {EM_ARM, "ARM"},      {EM_AARCH64, "AArch64"},
      {EM_PPC, "PowerPC"}, {EM_PPC64, "PowerPC64"},  {EM_S390, "S/390"},   {EM_MIPS, "MIPS"},
      {EM_SPARC, "SPARC"}, {EM_SPARCV9, "SPARC V9"}, {EM_RISCV, "RISC-V"}, {EM_IA_64, "IA-64"}};
  for (const auto& [number, name] : names) {
    if (number == machine) return name;
  }
  return "machine " + std::to_string(machine);
}

}  // namespace

std::string describeTarget(const ElfKind& kind) {
  return machineName(kind.machine) + " (" + std::to_string(kind.bits) + "-bit" +
         (kind.bigEndian ? ", big-endian)" : ")");
}

std::string describe(const ElfKind& kind) {
  const std::string text = describeTarget(kind) + " ";
  if (kind.type == ET_EXEC) return text + "executable";
  if (kind.type == ET_REL) return text + "object file";
  return text + (kind.hasInterpreter ? "executable (position-independent)" : "shared object");
}

ElfSymbols readDynamicSymbols(std::string_view file) {
  if (file.size() < SELFMAG || file.compare(0, SELFMAG, ELFMAG, SELFMAG) != 0) {
    throw ElfError("not an ELF file");
  }
  if (file.size() <= EI_DATA) throw corrupt("the file ends inside its identification");
  const auto data = static_cast<unsigned char>(file[EI_DATA]);
  if (data != ELFDATA2LSB && data != ELFDATA2MSB) {
    throw corrupt("unknown byte order " + std::to_string(data));
  }
  const Image image(file, data == ELFDATA2MSB);
  const auto elfClass = static_cast<unsigned char>(file[EI_CLASS]);
  if (elfClass == ELFCLASS32) return Parser<Elf32>(image).parse();
  if (elfClass == ELFCLASS64) return Parser<Elf64>(image).parse();
  throw corrupt("unknown ELF class " + std::to_string(elfClass));
}

std::string readWholeFile(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) throw ElfError(error.message());
  if (!std::filesystem::is_regular_file(status)) throw ElfError("not a regular file");
  const std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) throw ElfError(error.message());
  if (size > maximumFileSize) {
    throw ElfError("larger than " + std::to_string(maximumFileSize >> 20) +
                   " MiB, more than any program or library this reads");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ElfError(std::generic_category().message(errno));
  std::string bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    throw ElfError("too large to read into memory (" + std::to_string(size) + " bytes)");
  }
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::uint64_t>(in.gcount()) != size) throw ElfError("read error");
  return bytes;
}
