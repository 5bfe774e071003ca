// Reading an ELF file from its bytes. Every read goes through Image, which
// reads a record only once it has checked that the record lies inside the
// file; sizes and counts taken from the file are checked against its length
// before they are multiplied, so that a corrupt value can neither overflow
// nor send a read past the end.

#include "elf_symbols.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

#include "text.h"

namespace {

struct Elf32 {
  using Header = Elf32_Ehdr;
  using Section = Elf32_Shdr;
  using Segment = Elf32_Phdr;
  using Symbol = Elf32_Sym;
  using Dynamic = Elf32_Dyn;
  using Compression = Elf32_Chdr;
  static constexpr int bits = 32;
};

struct Elf64 {
  using Header = Elf64_Ehdr;
  using Section = Elf64_Shdr;
  using Segment = Elf64_Phdr;
  using Symbol = Elf64_Sym;
  using Dynamic = Elf64_Dyn;
  using Compression = Elf64_Chdr;
  static constexpr int bits = 64;
};

ElfError corrupt(const std::string& what) {
  return ElfError{"truncated or corrupt ELF file: " + what};
}

std::string systemError(int error) { return std::generic_category().message(error); }

// The file's bytes, read only through bounds-checked reads, in the file's
// byte order.
class Image {
 public:
  Image(const ByteSource& source, bool bigEndian)
      : source_(source), swap_(bigEndian != (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)) {}

  [[nodiscard]] std::uint64_t size() const { return source_.size(); }

  [[nodiscard]] bool contains(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size() && length <= size() - offset;
  }

  // Refuses the file unless [offset, offset + length) lies in it.
  void require(std::uint64_t offset, std::uint64_t length, const std::string& what) const {
    if (!contains(offset, length)) {
      throw corrupt(what + " (" + std::to_string(length) + " bytes at offset " +
                    std::to_string(offset) + ") goes beyond the end of the file (" +
                    std::to_string(size()) + " bytes)");
    }
  }

  // A table's bytes, read into memory: never more than maximumTableSize.
  [[nodiscard]] std::string bytes(std::uint64_t offset, std::uint64_t length,
                                  const std::string& what) const {
    require(offset, length, what);
    if (length > maximumTableSize) {
      throw ElfError(what + " holds " + std::to_string(length) + " bytes, more than the " +
                     std::to_string(maximumTableSize >> 20) + " MiB this reads of one table");
    }
    spend(length);
    std::string result(length, '\0');
    source_.read(offset, result.data(), result.size());
    return result;
  }

  template <class Record>
  [[nodiscard]] Record record(std::uint64_t offset, const std::string& what) const {
    require(offset, sizeof(Record), what);
    spend(sizeof(Record));
    Record value{};
    std::array<char, sizeof(Record)> raw{};
    source_.read(offset, raw.data(), raw.size());
    std::memcpy(&value, raw.data(), sizeof(Record));
    return value;
  }

  // A field of a record, in this machine's byte order.
  template <class Field>
  [[nodiscard]] Field order(Field value) const {
    if (swap_) {
      std::array<unsigned char, sizeof(Field)> raw{};
      std::memcpy(raw.data(), &value, sizeof(Field));
      std::reverse(raw.begin(), raw.end());
      std::memcpy(&value, raw.data(), sizeof(Field));
    }
    return value;
  }

  [[nodiscard]] std::uint32_t word(std::uint64_t offset, const std::string& what) const {
    return order(record<std::uint32_t>(offset, what));
  }

 private:
  // Each range is read once, so that a real file costs about its size; a
  // file whose headers make its tables overlap many times is refused at
  // this bound, not read on.
  void spend(std::uint64_t length) const {
    const std::uint64_t budget = maximumReadsPerByte * size() + maximumReadsBeyondSize;
    if (length > budget - std::min(budget, bytesRead_)) {
      throw ElfError("its headers would have more than " + std::to_string(maximumReadsPerByte) +
                     " times its size read: tables that overlap over and over");
    }
    bytesRead_ += length;
  }

  const ByteSource& source_;
  bool swap_;
  mutable std::uint64_t bytesRead_ = 0;
};

template <class Record>
Record recordIn(std::string_view bytes, std::uint64_t offset) {
  Record value{};
  std::memcpy(&value, bytes.data() + offset, sizeof(Record));
  return value;
}

// Offsets into `strings` come from the file: the name must start inside the
// table and end with a NUL inside it.
std::string_view nameAt(std::string_view strings, std::uint64_t offset, const std::string& what) {
  if (offset >= strings.size()) {
    throw corrupt(what + " starts at " + std::to_string(offset) + ", beyond its string table (" +
                  std::to_string(strings.size()) + " bytes)");
  }
  const auto end = strings.find('\0', offset);
  if (end == std::string_view::npos) throw corrupt(what + " does not end inside its string table");
  return strings.substr(offset, end - offset);
}

// Notes are small; more than this in one note section is not a real one.
constexpr std::uint64_t maximumNotesSize = std::uint64_t{1} << 20;
constexpr std::uint64_t maximumCommentSize = std::uint64_t{1} << 16;
constexpr std::size_t maximumComments = 8;
constexpr std::size_t maximumNeeded = 4096;

// The dynamic segment's entries that this reads.
// e_machine 6, which elf.h no longer names: the kernel still takes it for i386.
constexpr unsigned machine486 = 6;

struct DynamicTags {
  std::optional<std::uint64_t> symbolTable, stringTable, stringSize, hash, gnuHash;
  std::optional<std::uint64_t> symbolEntrySize;
  std::vector<std::uint64_t> needed;  // offsets into the string table
  // The relocation tables: DT_REL, DT_RELA and DT_JMPREL with their sizes.
  std::optional<std::uint64_t> rel, relSize, rela, relaSize, plt, pltSize, pltType;

  void note(std::int64_t tag, std::uint64_t value) {
    if (tag == DT_SYMTAB) symbolTable = value;
    if (tag == DT_STRTAB) stringTable = value;
    if (tag == DT_STRSZ) stringSize = value;
    if (tag == DT_SYMENT) symbolEntrySize = value;
    if (tag == DT_HASH) hash = value;
    if (tag == DT_GNU_HASH) gnuHash = value;
    if (tag == DT_NEEDED && needed.size() < maximumNeeded) needed.push_back(value);
    if (tag == DT_REL) rel = value;
    if (tag == DT_RELSZ) relSize = value;
    if (tag == DT_RELA) rela = value;
    if (tag == DT_RELASZ) relaSize = value;
    if (tag == DT_JMPREL) plt = value;
    if (tag == DT_PLTRELSZ) pltSize = value;
    if (tag == DT_PLTREL) pltType = value;
  }
};

// A range of the file's bytes.
struct Area {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  [[nodiscard]] std::uint64_t end() const { return offset + size; }
};

// The ranges that together cover what `areas` cover, in file order, none
// overlapping another. Each area lies in the file, so its end does not wrap.
std::vector<Area> merged(std::vector<Area> areas) {
  std::sort(areas.begin(), areas.end(),
            [](const Area& left, const Area& right) { return left.offset < right.offset; });
  std::vector<Area> result;
  for (const auto& area : areas) {
    if (area.size == 0) continue;
    if (!result.empty() && area.offset < result.back().end()) {
      result.back().size = std::max(result.back().end(), area.end()) - result.back().offset;
    } else {
      result.push_back(area);
    }
  }
  return result;
}

// The bytes of merged ranges, each read once, handed out by the areas
// they cover, with a mark per byte of whether it was visited.
class ReadOnce {
 public:
  ReadOnce(const Image& image, const std::vector<Area>& ranges, const std::string& what) {
    for (const auto& range : ranges) {
      parts_.push_back({range.offset, image.bytes(range.offset, range.size, what),
                        std::vector<bool>(range.size)});
    }
  }

  // The bytes of an area inside one of the ranges.
  [[nodiscard]] std::string_view at(const Area& area) const {
    const Part& part = partOf(area.offset);
    const std::string_view bytes = part.bytes;
    return bytes.substr(area.offset - part.offset, area.size);
  }

  // Whether the byte at `offset`, inside one of the ranges, was not visited
  // before; it is from now on.
  bool firstVisit(std::uint64_t offset) {
    Part& part =
        const_cast<Part&>(partOf(offset));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    auto mark = part.visited[offset - part.offset];
    if (mark) return false;
    mark = true;
    return true;
  }

 private:
  struct Part {
    std::uint64_t offset;
    std::string bytes;
    std::vector<bool> visited;
  };

  [[nodiscard]] const Part& partOf(std::uint64_t offset) const {
    auto part = std::upper_bound(
        parts_.begin(), parts_.end(), offset,
        [](std::uint64_t value, const Part& candidate) { return value < candidate.offset; });
    return *--part;  // the range that starts at or before the offset
  }

  std::vector<Part> parts_;
};

template <class Elf>
class Parser {
 public:
  using Header = typename Elf::Header;
  using Section = typename Elf::Section;
  using Segment = typename Elf::Segment;
  using Symbol = typename Elf::Symbol;
  using Dynamic = typename Elf::Dynamic;

  Parser(const Image& image, const SymbolVisitor& visit, const std::vector<std::string_view>& words)
      : image_(image),
        visit_(visit),
        words_(words),
        header_(image.record<Header>(0, "the ELF header")) {}

  ElfContents parse() {
    ElfContents result;
    ElfKind& kind = result.kind;
    kind.bits = Elf::bits;
    kind.bigEndian = header_.e_ident[EI_DATA] == ELFDATA2MSB;
    kind.machine = image_.order(header_.e_machine);
    kind.type = image_.order(header_.e_type);
    if (kind.type != ET_EXEC && kind.type != ET_DYN && kind.type != ET_REL) {
      throw ElfError((kind.type == ET_CORE ? std::string("a core dump")
                                           : "an ELF file of type " + std::to_string(kind.type)) +
                     ", not an executable, shared object or object file");
    }
    readSections();
    readSegments();
    result.sectionCount = sections_.size();
    kind.hasInterpreter = std::any_of(segments_.begin(), segments_.end(),
                                      [&](auto& s) { return image_.order(s.p_type) == PT_INTERP; });
    kind.debugFile = kind.type != ET_REL && isDebugFile();
    // The kernel runs an i386 program marked EM_486; ld.so loads no shared
    // object so marked.
    if (kind.machine == machine486 && kind.bits == 32 && !kind.bigEndian &&
        (kind.type == ET_EXEC || (kind.type == ET_DYN && kind.hasInterpreter))) {
      kind.machine = EM_386;
    }
    readSectionNames();

    if (visit_) readSymbols(kind);
    if (kind.type != ET_REL && !kind.debugFile) result.needed = readNeeded();
    result.buildId = readBuildId();
    readNamedSections(result);
    if (!words_.empty() && !kind.debugFile) searchLoadedData(result);
    return result;
  }

 private:
  [[nodiscard]] std::uint32_t typeOf(const Section& section) const {
    return image_.order(section.sh_type);
  }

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
    const std::string table = image_.bytes(offset, count * entrySize, "the " + what + " table");
    std::vector<Record> records;
    records.reserve(count);
    for (std::uint64_t index = 0; index < count; ++index) {
      records.push_back(recordIn<Record>(table, index * entrySize));
    }
    return records;
  }

  // Every loaded section is empty, apart from notes: what objcopy
  // --only-keep-debug leaves, the DWARF and symbols without the code. The
  // program headers decide first, as the loader reads them: that file keeps
  // them with no bytes behind its interpreter's name, its dynamic segment
  // and its code, and a file with bytes for any of these runs, whatever
  // its section headers say.
  [[nodiscard]] bool isDebugFile() const {
    for (const auto& segment : segments_) {
      const auto type = image_.order(segment.p_type);
      const bool code = type == PT_LOAD && (image_.order(segment.p_flags) & PF_X) != 0;
      if ((type == PT_INTERP || type == PT_DYNAMIC || code) && image_.order(segment.p_filesz) > 0) {
        return false;
      }
    }
    bool emptyLoaded = false;
    for (const auto& section : sections_) {
      if ((image_.order(section.sh_flags) & SHF_ALLOC) == 0) continue;
      const auto type = typeOf(section);
      if (type == SHT_NOTE) continue;
      if (type != SHT_NOBITS) return false;
      emptyLoaded |= (image_.order(section.sh_flags) & SHF_EXECINSTR) != 0;
    }
    return emptyLoaded;
  }

  // The names of the sections, where the file has a valid table of them: a
  // file without one is still read, only without what its names tell.
  void readSectionNames() {
    std::uint64_t index = image_.order(header_.e_shstrndx);
    if (index == SHN_XINDEX && !sections_.empty()) index = image_.order(sections_[0].sh_link);
    if (index == SHN_UNDEF || index >= sections_.size()) return;
    const auto& table = sections_[index];
    if (typeOf(table) != SHT_STRTAB) return;
    const std::uint64_t offset = image_.order(table.sh_offset);
    const std::uint64_t size = image_.order(table.sh_size);
    if (!image_.contains(offset, size) || size > maximumTableSize) return;
    sectionNames_ = image_.bytes(offset, size, "the section names");
  }

  [[nodiscard]] std::string_view sectionName(const Section& section) const {
    const std::uint64_t offset = image_.order(section.sh_name);
    if (offset >= sectionNames_.size()) return {};
    const std::string_view names = sectionNames_;
    return names.substr(offset, names.find('\0', offset) - offset);
  }

  [[nodiscard]] std::string sectionBytes(const Section& section, const std::string& what) const {
    if (typeOf(section) == SHT_NOBITS) throw corrupt(what + " has no bytes in the file");
    return image_.bytes(image_.order(section.sh_offset), image_.order(section.sh_size), what);
  }

  void readSymbols(const ElfKind& kind) {
    const auto find = [&](std::uint32_t type) {
      return std::find_if(sections_.begin(), sections_.end(),
                          [&](auto& s) { return typeOf(s) == type; });
    };
    // A relocatable object has no dynamic symbols yet: its full table holds
    // the names it will ask the linker for. A debug file keeps only that one.
    // The loader reads the dynamic symbols through the dynamic segment; the
    // section header is read only without one, as nothing binds by it.
    if (kind.type != ET_REL && !kind.debugFile) {
      const auto dynamic = find(SHT_DYNSYM);
      if (segmentOfType(PT_DYNAMIC) != nullptr) {
        symbolsOfDynamicSegment(dynamic == sections_.end() ? nullptr : &*dynamic);
      } else if (dynamic != sections_.end()) {
        symbolsOfSection(*dynamic, SymbolTable::dynamic);
      }
    }
    const auto full = find(SHT_SYMTAB);
    if (full == sections_.end()) return;
    // Beside the dynamic symbols, the full table is more evidence, not the
    // names the file binds by: one whose names would not be read is left
    // out rather than the file refused.
    const std::uint64_t link = image_.order(full->sh_link);
    const bool extra = kind.type != ET_REL && !kind.debugFile;
    if (extra &&
        ((link < sections_.size() && image_.order(sections_[link].sh_size) > maximumTableSize) ||
         image_.order(full->sh_size) > maximumTableSize)) {
      return;
    }
    symbolsOfSection(*full, SymbolTable::full);
  }

  void symbolsOfSection(const Section& table, SymbolTable which) const {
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
    if (link >= sections_.size() || typeOf(sections_[link]) != SHT_STRTAB) {
      throw corrupt("the symbol table's names are in section " + std::to_string(link) +
                    ", which is not a string table");
    }
    symbolsAt(image_.order(table.sh_offset), size / entrySize, entrySize,
              sectionBytes(sections_[link], "the symbol table's string table"), which);
  }

  // The last segment of the type, which is the one the loader keeps.
  [[nodiscard]] const Segment* segmentOfType(std::uint32_t type) const {
    const auto found = std::find_if(segments_.rbegin(), segments_.rend(),
                                    [&](auto& s) { return image_.order(s.p_type) == type; });
    return found == segments_.rend() ? nullptr : &*found;
  }

  // The dynamic segment's entries up to DT_NULL, where the loader reads
  // them: at its address, to DT_NULL, whatever its file offset and size
  // say (the zeros after a loaded segment's bytes end it). nullopt if there
  // is none (a program linked statically).
  [[nodiscard]] const std::optional<DynamicTags>& readDynamicTags() const {
    if (!dynamicTags_) dynamicTags_.emplace(dynamicTagsOfSegment());
    return *dynamicTags_;
  }

  [[nodiscard]] std::optional<DynamicTags> dynamicTagsOfSegment() const {
    const Segment* dynamic = segmentOfType(PT_DYNAMIC);
    if (dynamic == nullptr) return std::nullopt;
    const LoadedArea area = loadedArea(image_.order(dynamic->p_vaddr), "the dynamic segment");
    const std::uint64_t entries = std::min(area.length, maximumTableSize) / sizeof(Dynamic);
    constexpr std::uint64_t block = 256;
    DynamicTags tags;
    for (std::uint64_t first = 0; first < entries; first += block) {
      const std::uint64_t count = std::min(block, entries - first);
      const std::string bytes = image_.bytes(area.offset + first * sizeof(Dynamic),
                                             count * sizeof(Dynamic), "the dynamic segment");
      for (std::uint64_t index = 0; index < count; ++index) {
        const auto entry = recordIn<Dynamic>(bytes, index * sizeof(Dynamic));
        const auto tag = image_.order(entry.d_tag);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): these tags hold numbers
        const std::uint64_t value = image_.order(entry.d_un.d_val);
        if (tag == DT_NULL) return tags;
        tags.note(static_cast<std::int64_t>(tag), value);
      }
    }
    return tags;
  }

  // Read once: the names of DT_NEEDED and of the symbols share it.
  [[nodiscard]] const std::string& dynamicStrings(const DynamicTags& tags) const {
    if (!dynamicStrings_) dynamicStrings_.emplace(dynamicStringsOfSegment(tags));
    return *dynamicStrings_;
  }

  [[nodiscard]] std::string dynamicStringsOfSegment(const DynamicTags& tags) const {
    if (!tags.stringTable || !tags.stringSize) {
      throw corrupt("the dynamic segment lacks DT_STRTAB or DT_STRSZ");
    }
    const LoadedArea area = loadedArea(*tags.stringTable, "DT_STRTAB");
    if (*tags.stringSize > area.length) {
      throw corrupt("the dynamic string table (" + std::to_string(*tags.stringSize) +
                    " bytes) goes beyond the end of its segment");
    }
    return image_.bytes(area.offset, *tags.stringSize, "the dynamic string table");
  }

  [[nodiscard]] std::vector<std::string> readNeeded() const {
    const auto& tags = readDynamicTags();
    if (!tags || tags->needed.empty()) return {};
    const std::string& strings = dynamicStrings(*tags);
    std::vector<std::string> needed;
    for (const auto offset : tags->needed) {
      needed.emplace_back(nameAt(strings, offset, "a DT_NEEDED name"));
    }
    return needed;
  }

  // The tables that the dynamic segment points to, sized by the hash table
  // the loader looks names up in, or by a section header of the same
  // table, whichever holds more: a header shrunk to fewer symbols hides
  // none of them. Each table ends where its segment does, whatever the
  // file's size.
  void symbolsOfDynamicSegment(const Section* section) const {
    const auto& tags = readDynamicTags();
    if (!tags) return;  // linked statically: nothing dynamic
    if (!tags->symbolTable) throw corrupt("the dynamic segment lacks DT_SYMTAB");
    const std::string& strings = dynamicStrings(*tags);
    const std::uint64_t entrySize = tags->symbolEntrySize.value_or(sizeof(Symbol));
    if (entrySize < sizeof(Symbol)) {
      throw corrupt("dynamic symbols of " + std::to_string(entrySize) +
                    " bytes, smaller than a symbol");
    }
    const LoadedArea symbols = loadedArea(*tags->symbolTable, "DT_SYMTAB");
    // No more symbols than their segment holds, nor than a table this reads.
    const std::uint64_t countLimit = std::min(symbols.length, maximumTableSize) / entrySize;
    std::uint64_t count = 0;
    if (tags->gnuHash) {
      count = countFromGnuHash(loadedArea(*tags->gnuHash, "DT_GNU_HASH"), countLimit);
    } else if (tags->hash) {
      const LoadedArea hash = loadedArea(*tags->hash, "DT_HASH");
      if (hash.length < 8) throw corrupt("the hash table goes beyond the end of its segment");
      count = image_.word(hash.offset + 4, "the hash table");  // nchain
    }
    // The loader binds every symbol a relocation names, counted or not.
    count = std::max(count, symbolsRelocated(*tags));
    const bool sameTable = section != nullptr && typeOf(*section) != SHT_NOBITS &&
                           image_.order(section->sh_addr) == *tags->symbolTable &&
                           image_.order(section->sh_entsize) == entrySize;
    if (!tags->gnuHash && !tags->hash) {
      if (!sameTable) {
        throw corrupt(
            "no hash table and no section header of the dynamic symbols: "
            "the symbol count is unknown");
      }
      count = std::max<std::uint64_t>(
          count, std::min(image_.order(section->sh_size) / entrySize, countLimit));
    }
    if (count > countLimit) {
      throw corrupt(std::to_string(count) + " dynamic symbols of " + std::to_string(entrySize) +
                    " bytes, more than their segment (" + std::to_string(symbols.length) +
                    " bytes from DT_SYMTAB) or a table of " +
                    std::to_string(maximumTableSize >> 20) + " MiB holds");
    }
    symbolsAt(symbols.offset, count, entrySize, strings, SymbolTable::dynamic);
  }

  // One past the highest symbol index that the dynamic relocations name.
  // Each table ends where its segment does.
  [[nodiscard]] std::uint64_t symbolsRelocated(const DynamicTags& tags) const {
    using Rel = std::conditional_t<Elf::bits == 32, Elf32_Rel, Elf64_Rel>;
    using Rela = std::conditional_t<Elf::bits == 32, Elf32_Rela, Elf64_Rela>;
    std::uint64_t count = 0;
    const auto scan = [&](std::optional<std::uint64_t> address, std::optional<std::uint64_t> size,
                          std::uint64_t entrySize, const std::string& what) {
      if (!address || !size || *size == 0) return;
      const LoadedArea area = loadedArea(*address, what);
      const std::uint64_t entries = std::min(*size, area.length) / entrySize;
      constexpr std::uint64_t block = 4096;
      for (std::uint64_t first = 0; first < entries; first += block) {
        const std::uint64_t length = std::min(block, entries - first);
        const std::string bytes =
            image_.bytes(area.offset + first * entrySize, length * entrySize, what);
        for (std::uint64_t index = 0; index < length; ++index) {
          const auto info = image_.order(recordIn<Rel>(bytes, index * entrySize).r_info);
          const std::uint64_t symbol = Elf::bits == 32 ? ELF32_R_SYM(info) : ELF64_R_SYM(info);
          count = std::max(count, symbol + 1);
        }
      }
    };
    scan(tags.rel, tags.relSize, sizeof(Rel), "DT_REL");
    scan(tags.rela, tags.relaSize, sizeof(Rela), "DT_RELA");
    scan(tags.plt, tags.pltSize,
         tags.pltType == std::optional<std::uint64_t>(DT_RELA) ? sizeof(Rela) : sizeof(Rel),
         "DT_JMPREL");
    return count;
  }

  // Where a loaded address is in the file: its offset, and the bytes from
  // there to the end of the PT_LOAD segment that holds it.
  struct LoadedArea {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };

  [[nodiscard]] LoadedArea loadedArea(std::uint64_t address, const std::string& what) const {
    for (const auto& segment : segments_) {
      if (image_.order(segment.p_type) != PT_LOAD) continue;
      const std::uint64_t start = image_.order(segment.p_vaddr);
      const std::uint64_t length = image_.order(segment.p_filesz);
      const std::uint64_t offset = image_.order(segment.p_offset);
      if (address < start || address - start >= length) continue;
      image_.require(offset, length, "a loaded segment");
      // Inside the segment, so inside the file.
      return {offset + (address - start), length - (address - start)};
    }
    throw corrupt(what + " points outside the file's loaded segments");
  }

  // GNU hash tables cover the symbols from symbolOffset on, each bucket
  // starting a chain whose last entry has its low bit set: the count is one
  // past the end of the chain of the highest bucket. The walk ends with the
  // table's segment, or at `countLimit` symbols, whichever comes first: an
  // unterminated chain is refused there, never followed to the file's end.
  [[nodiscard]] std::uint64_t countFromGnuHash(const LoadedArea& table,
                                               std::uint64_t countLimit) const {
    const std::string what = "the GNU hash table";
    const auto beyond = [&]() { return corrupt(what + " goes beyond the end of its segment"); };
    if (table.length < 16) throw beyond();
    const std::uint64_t offset = table.offset;
    const std::uint64_t end = table.offset + table.length;
    const std::uint64_t bucketCount = image_.word(offset, what);
    const std::uint64_t symbolOffset = image_.word(offset + 4, what);
    const std::uint64_t bloomWords = image_.word(offset + 8, what);
    const std::uint64_t buckets = offset + 16 + bloomWords * (Elf::bits / 8);
    if (buckets > end || bucketCount * 4 > end - buckets) throw beyond();
    const std::string bucketBytes = image_.bytes(buckets, bucketCount * 4, what);
    std::uint64_t highest = 0;
    for (std::uint64_t index = 0; index < bucketCount; ++index) {
      highest = std::max<std::uint64_t>(
          highest, image_.order(recordIn<std::uint32_t>(bucketBytes, index * 4)));
    }
    if (highest == 0) return symbolOffset;  // every bucket empty
    if (highest < symbolOffset) throw corrupt(what + " has a bucket below its symbols");
    if (highest >= countLimit) {
      throw corrupt(what + " has a bucket beyond the symbols its table can hold");
    }
    const std::uint64_t chains = buckets + bucketCount * 4;
    // The chain words that may be read: to the segment's end, and no
    // further than the last symbol the table can hold.
    const std::uint64_t chainEnd = chains + std::min(end - chains, (countLimit - symbolOffset) * 4);
    // Read in blocks: a word at a time would cost a read per symbol.
    constexpr std::uint64_t block = 1024;
    std::uint64_t next = chains + (highest - symbolOffset) * 4;
    for (std::uint64_t last = highest;;) {
      if (next + 4 > chainEnd) {
        throw corrupt(what + "'s last chain does not end before the end of its segment or of " +
                      std::to_string(countLimit) + " symbols");
      }
      const std::uint64_t words = std::min(block, (chainEnd - next) / 4);
      const std::string chain = image_.bytes(next, words * 4, what);
      for (std::uint64_t index = 0; index < words; ++index, ++last) {
        if ((image_.order(recordIn<std::uint32_t>(chain, index * 4)) & 1) != 0) return last + 1;
      }
      next += words * 4;
    }
  }

  void symbolsAt(std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize,
                 std::string_view strings, SymbolTable which) const {
    // Both callers give counts no larger than a size read from the file
    // divided by entrySize, so the product cannot overflow.
    image_.require(offset, count * entrySize, "the symbol table");
    if (count * entrySize > maximumTableSize) {
      throw ElfError("the symbol table holds " + std::to_string(count * entrySize) +
                     " bytes, more than the " + std::to_string(maximumTableSize >> 20) +
                     " MiB this reads of one table");
    }
    // Names may share their ends (a linker stores "size" inside "_size"), but
    // names that add up to many times their table are refused, not handed
    // on: symbols that all point at one long name would cost work without
    // bound.
    std::uint64_t nameBytesLeft = 4 * std::uint64_t{strings.size()} + 4096;
    // Read in blocks, so that a large table costs neither a read per symbol
    // nor memory of its size.
    constexpr std::uint64_t block = 4096;
    // Entry 0 is the undefined symbol that every table starts with.
    for (std::uint64_t first = 1; first < count; first += block) {
      const std::uint64_t entries = std::min(block, count - first);
      const std::string bytes =
          image_.bytes(offset + first * entrySize, entries * entrySize, "the symbol table");
      for (std::uint64_t index = 0; index < entries; ++index) {
        const auto symbol = recordIn<Symbol>(bytes, index * entrySize);
        const auto binding = ELF32_ST_BIND(symbol.st_info);
        if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
        const std::string_view name = nameAt(strings, image_.order(symbol.st_name),
                                             "the name of symbol " + std::to_string(first + index));
        if (name.size() > nameBytesLeft) {
          throw corrupt("the symbol names add up to many times the size of their string table");
        }
        nameBytesLeft -= name.size();
        visit_({name, image_.order(symbol.st_shndx) != SHN_UNDEF, which});
      }
    }
  }

  // NT_GNU_BUILD_ID from the note sections and the note segments, searched
  // until found. The bytes under them are read once, however many headers
  // claim them; a note is parsed once, from the longest area that reaches
  // it, as any shorter one holds no note it does not.
  [[nodiscard]] std::string readBuildId() const {
    std::vector<Area> areas;
    for (const auto& section : sections_) {
      if (typeOf(section) == SHT_NOTE) {
        areas.push_back({image_.order(section.sh_offset), image_.order(section.sh_size)});
      }
    }
    for (const auto& segment : segments_) {
      if (image_.order(segment.p_type) == PT_NOTE) {
        areas.push_back({image_.order(segment.p_offset), image_.order(segment.p_filesz)});
      }
    }
    areas.erase(std::remove_if(areas.begin(), areas.end(),
                               [&](const Area& area) {
                                 return area.size == 0 || area.size > maximumNotesSize ||
                                        !image_.contains(area.offset, area.size);
                               }),
                areas.end());
    ReadOnce bytes(image_, merged(areas), "a note section");
    std::stable_sort(areas.begin(), areas.end(),
                     [](const Area& left, const Area& right) { return left.end() > right.end(); });
    for (const auto& area : areas) {
      std::string id = buildIdIn(area, bytes);
      if (!id.empty()) return id;
    }
    return {};
  }

  // A note parsed before ends the search, as the notes from there on have
  // been searched.
  [[nodiscard]] std::string buildIdIn(const Area& area, ReadOnce& bytes) const {
    const std::string_view notes = bytes.at(area);
    const auto aligned = [](std::uint64_t length) { return (length + 3) & ~std::uint64_t{3}; };
    std::uint64_t at = 0;
    while (notes.size() - at >= 12) {
      if (!bytes.firstVisit(area.offset + at)) return {};
      const std::uint64_t nameSize = image_.order(recordIn<std::uint32_t>(notes, at));
      const std::uint64_t descSize = image_.order(recordIn<std::uint32_t>(notes, at + 4));
      const std::uint32_t type = image_.order(recordIn<std::uint32_t>(notes, at + 8));
      at += 12;
      if (nameSize > notes.size() - at) return {};
      const std::string_view name = notes.substr(at, nameSize);
      at += std::min<std::uint64_t>(aligned(nameSize), notes.size() - at);
      if (descSize > notes.size() - at) return {};
      const std::string_view desc = notes.substr(at, descSize);
      at += std::min<std::uint64_t>(aligned(descSize), notes.size() - at);
      if (type == NT_GNU_BUILD_ID && name == std::string_view("GNU\0", 4) && !desc.empty()) {
        std::string hex;
        for (const char byte : desc) appendHex(hex, static_cast<unsigned char>(byte));
        return hex;
      }
    }
    return {};
  }

  // .comment, and the sizes of the DWARF sections, by name. The bytes of
  // .comment are read once, however many headers claim them.
  void readNamedSections(ElfContents& result) const {
    std::vector<Area> comments;
    for (const auto& section : sections_) {
      const std::string_view name = sectionName(section);
      const std::uint64_t offset = image_.order(section.sh_offset);
      const std::uint64_t size = image_.order(section.sh_size);
      if (typeOf(section) == SHT_NOBITS || !image_.contains(offset, size)) continue;
      result.ltoSections |= startsWith(name, ".gnu.lto_");
      if (name == ".comment") {
        if (size <= maximumCommentSize) comments.push_back({offset, size});
        continue;
      }
      const std::uint64_t bytes = debugSectionSize(section, name);
      if (bytes == 0) continue;
      result.debugBytes += std::min(bytes, ~std::uint64_t{0} - result.debugBytes);
      if (name == ".debug_info" || name == ".zdebug_info") result.hasDebugInfo = true;
    }
    for (const auto& area : merged(comments)) {
      if (result.comments.size() >= maximumComments) break;
      addComments(image_.bytes(area.offset, area.size, ".comment"), result);
    }
  }

  // The size of a DWARF section once decompressed; 0 for any other section.
  [[nodiscard]] std::uint64_t debugSectionSize(const Section& section,
                                               std::string_view name) const {
    const bool compressedByName = startsWith(name, ".zdebug");
    if (!startsWith(name, ".debug") && !compressedByName) return 0;
    const std::uint64_t offset = image_.order(section.sh_offset);
    const std::uint64_t size = image_.order(section.sh_size);
    if ((image_.order(section.sh_flags) & SHF_COMPRESSED) != 0) {
      using Compression = typename Elf::Compression;
      if (size < sizeof(Compression)) return 0;
      return image_.order(image_.record<Compression>(offset, "a compressed section").ch_size);
    }
    if (!compressedByName) return size;
    // "ZLIB" and the size, big-endian, before the compressed bytes.
    if (size < 12) return 0;
    const std::string head = image_.bytes(offset, 12, "a compressed section");
    std::uint64_t bytes = 0;
    for (int index = 4; index < 12; ++index) {
      bytes = (bytes << 8) | static_cast<unsigned char>(head[index]);
    }
    return bytes;
  }

  // The loaded bytes that may hold texts: the sections loaded with bytes
  // of their own (not string or symbol tables) and no code, or without
  // section headers the loaded segments, the dynamic string table cut out.
  [[nodiscard]] std::vector<std::pair<std::uint64_t, std::uint64_t>> loadedDataAreas() const {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> areas;  // offset, size
    const auto add = [&](std::uint64_t offset, std::uint64_t size) {
      if (size > 0 && image_.contains(offset, size)) areas.emplace_back(offset, size);
    };
    if (!sections_.empty()) {
      for (const auto& section : sections_) {
        // Code holds no texts on the machines a caller runs on; its bytes
        // would be most of the search.
        const auto flags = image_.order(section.sh_flags);
        if ((flags & SHF_ALLOC) != 0 && (flags & SHF_EXECINSTR) == 0 &&
            typeOf(section) == SHT_PROGBITS) {
          add(image_.order(section.sh_offset), image_.order(section.sh_size));
        }
      }
      return areas;
    }
    std::optional<std::pair<std::uint64_t, std::uint64_t>> strings;
    try {
      const auto& tags = readDynamicTags();
      if (tags && tags->stringTable && tags->stringSize) {
        strings.emplace(loadedArea(*tags->stringTable, "DT_STRTAB").offset, *tags->stringSize);
      }
    } catch (const ElfError&) {
      // Without a string table to leave out, every loaded byte is searched.
    }
    for (const auto& segment : segments_) {
      if (image_.order(segment.p_type) != PT_LOAD) continue;
      const std::uint64_t offset = image_.order(segment.p_offset);
      const std::uint64_t size = image_.order(segment.p_filesz);
      if (!image_.contains(offset, size)) continue;
      const std::uint64_t end = offset + size;
      if (!strings || strings->first >= end || strings->first < offset) {
        add(offset, size);
        continue;
      }
      add(offset, strings->first - offset);
      const std::uint64_t after = strings->first + std::min(strings->second, end - strings->first);
      add(after, end - after);
    }
    return areas;
  }

  // Each match of a word, as the NUL-ended string around it; read in
  // blocks that overlap by the longest word, so that none is missed at a
  // block's edge, and at most maximumDataBytes in all.
  void searchLoadedData(ElfContents& result) const {
    std::size_t longest = 0;
    for (const auto word : words_) longest = std::max(longest, word.size());
    constexpr std::uint64_t block = std::uint64_t{1} << 20;
    std::uint64_t budget = maximumDataBytes;
    std::vector<Area> areas;
    for (const auto& [offset, size] : loadedDataAreas()) areas.push_back({offset, size});
    for (const auto& [offset, size] : merged(areas)) {
      const std::uint64_t searched = std::min(size, budget);
      result.dataBytesNotSearched += size - searched;
      budget -= searched;
      result.dataBytesSearched += searched;
      std::uint64_t textEnd = offset;  // matches before this are in a text already taken
      for (std::uint64_t start = offset; start < offset + searched; start += block) {
        const std::uint64_t length = std::min(block + longest, offset + searched - start);
        const std::string bytes = image_.bytes(start, length, "loaded data");
        std::vector<std::uint64_t> matches;
        for (const auto word : words_) {
          for (auto at = bytes.find(word); at != std::string::npos; at = bytes.find(word, at + 1)) {
            matches.push_back(start + at);
          }
        }
        std::sort(matches.begin(), matches.end());
        for (const auto match : matches) {
          if (match >= textEnd) textEnd = addDataText(result, offset, offset + searched, match);
        }
      }
    }
  }

  // The string around a match at `match`, inside [areaStart, areaEnd);
  // returns where it ends.
  std::uint64_t addDataText(ElfContents& result, std::uint64_t areaStart, std::uint64_t areaEnd,
                            std::uint64_t match) const {
    const std::uint64_t from =
        std::max(areaStart, match - std::min<std::uint64_t>(match, maximumDataText));
    const std::uint64_t to = std::min(areaEnd, match + maximumDataText);
    const std::string window = image_.bytes(from, to - from, "loaded data");
    const std::size_t here = match - from;
    const std::size_t before = window.rfind('\0', here);
    std::size_t begin = before == std::string::npos ? 0 : before + 1;
    const std::size_t end = std::min(window.find('\0', here), window.size());
    // A string too long to keep whole is kept from the match on.
    if ((before == std::string::npos && from > areaStart) || end - begin > maximumDataText) {
      begin = here;
    }
    std::string text = window.substr(begin, std::min(end - begin, maximumDataText));
    if (std::find(result.dataTexts.begin(), result.dataTexts.end(), text) ==
        result.dataTexts.end()) {
      if (result.dataTexts.size() < maximumDataTexts) {
        result.dataTexts.push_back(std::move(text));
      } else {
        ++result.dataTextsLeftOut;
      }
    }
    return from + end;
  }

  static void addComments(std::string_view texts, ElfContents& result) {
    while (!texts.empty() && result.comments.size() < maximumComments) {
      const auto end = std::min(texts.find('\0'), texts.size());
      const std::string text(texts.substr(0, end));
      texts.remove_prefix(std::min(end + 1, texts.size()));
      if (!text.empty() && std::find(result.comments.begin(), result.comments.end(), text) ==
                               result.comments.end()) {
        result.comments.push_back(text);
      }
    }
  }

  const Image& image_;
  const SymbolVisitor& visit_;
  const std::vector<std::string_view>& words_;
  Header header_;
  std::vector<Section> sections_;
  std::vector<Segment> segments_;
  std::string sectionNames_;
  mutable std::optional<std::optional<DynamicTags>> dynamicTags_;
  mutable std::optional<std::string> dynamicStrings_;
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

void MemoryBytes::read(std::uint64_t offset, char* out, std::size_t length) const {
  if (length > 0) std::memcpy(out, bytes_.data() + offset, length);
}

namespace {

// Without O_NONBLOCK, opening a FIFO would wait for a writer.
int openForReading(const std::string& path) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open takes a mode only with O_CREAT
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) throw ElfError(systemError(errno));
  return descriptor;
}

}  // namespace

OpenFile::OpenFile(const std::string& path) : OpenFile(openForReading(path)) {}

OpenFile::OpenFile(int descriptor) : descriptor_(descriptor) {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) {
    const int error = errno;
    ::close(descriptor_);
    throw ElfError(systemError(error));
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(descriptor_);
    throw ElfError(S_ISDIR(status.st_mode) ? "a directory" : "not a regular file");
  }
  size_ = static_cast<std::uint64_t>(status.st_size);
}

OpenFile::~OpenFile() {
  if (elf_ != nullptr) elf_end(elf_);
  ::close(descriptor_);
}

Elf* OpenFile::elf() const {
  if (elf_ == nullptr && elf_version(EV_CURRENT) != EV_NONE) {
    elf_ = elf_begin(descriptor_, ELF_C_READ, nullptr);
  }
  return elf_;
}

void OpenFile::read(std::uint64_t offset, char* out, std::size_t length) const {
  while (length > 0) {
    const ssize_t got = ::pread(descriptor_, out, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ElfError("read error: " + systemError(errno));
    if (got == 0) throw ElfError("read error: the file shrank while it was read");
    out += got;
    length -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
}

std::string describeTarget(const ElfKind& kind) {
  return machineName(kind.machine) + " (" + std::to_string(kind.bits) + "-bit" +
         (kind.bigEndian ? ", big-endian)" : ")");
}

std::string describe(const ElfKind& kind) {
  const std::string text = describeTarget(kind) + " ";
  if (kind.debugFile) return text + "separate debug file";
  if (kind.type == ET_EXEC) return text + "executable";
  if (kind.type == ET_REL) return text + "object file";
  return text + (kind.hasInterpreter ? "executable (position-independent)" : "shared object");
}

ElfContents readElf(const ByteSource& file, const SymbolVisitor& visit) {
  return readElf(file, visit, {});
}

ElfContents readElf(const ByteSource& file, const SymbolVisitor& visit,
                    const std::vector<std::string_view>& words) {
  static_assert(sizeof(off_t) == 8, "large-file offsets: build with _FILE_OFFSET_BITS=64");
  std::array<char, EI_NIDENT> ident{};
  const std::size_t identSize = std::min<std::uint64_t>(file.size(), EI_NIDENT);
  file.read(0, ident.data(), identSize);
  if (identSize < SELFMAG || std::memcmp(ident.data(), ELFMAG, SELFMAG) != 0) {
    throw ElfError("not an ELF file");
  }
  if (identSize <= EI_DATA) throw corrupt("the file ends inside its identification");
  const auto data = static_cast<unsigned char>(ident[EI_DATA]);
  if (data != ELFDATA2LSB && data != ELFDATA2MSB) {
    throw corrupt("unknown byte order " + std::to_string(data));
  }
  const Image image(file, data == ELFDATA2MSB);
  const auto elfClass = static_cast<unsigned char>(ident[EI_CLASS]);
  if (elfClass == ELFCLASS32) return Parser<Elf32>(image, visit, words).parse();
  if (elfClass == ELFCLASS64) return Parser<Elf64>(image, visit, words).parse();
  throw corrupt("unknown ELF class " + std::to_string(elfClass));
}

std::optional<unsigned> elfType(const ByteSource& file) {
  std::array<char, EI_NIDENT + 2> start{};
  if (file.size() < start.size()) return std::nullopt;
  file.read(0, start.data(), start.size());
  if (std::memcmp(start.data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
  const unsigned low = static_cast<unsigned char>(start[EI_NIDENT]);
  const unsigned high = static_cast<unsigned char>(start[EI_NIDENT + 1]);
  return start[EI_DATA] == ELFDATA2MSB ? (low << 8) | high : (high << 8) | low;
}

ElfSymbols readDynamicSymbols(std::string_view file) {
  const MemoryBytes bytes(file);
  std::vector<DynamicSymbol> tables[2];
  ElfSymbols result;
  ElfContents contents = readElf(bytes, [&](const ElfSymbol& symbol) {
    tables[symbol.table == SymbolTable::full ? 1 : 0].push_back(
        {std::string(symbol.name), symbol.defined});
  });
  result.kind = contents.kind;
  result.needed = std::move(contents.needed);
  result.symbols = std::move(tables[result.kind.type == ET_REL ? 1 : 0]);
  return result;
}
