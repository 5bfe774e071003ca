// Opening an ELF file through libelf: the header read and checked here
// first, then the program and section headers through libelf.

#include "elf_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

std::string sizeText(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

ElfError tooLarge(const std::string& what, std::uint64_t length) {
  return ElfError(what + " holds " + sizeText(length) + ", more than the " +
                  std::to_string(maximumTableSize >> 20) + " MiB this reads of one table");
}

// Records of the file's byte order and class, as this machine holds them:
// libelf's conversion, without a handle.
void toMemory(void* out, const void* in, std::size_t size, Elf_Type type, bool is32,
              unsigned char encoding) {
  Elf_Data to{};
  to.d_buf = out;
  to.d_size = size;
  to.d_type = type;
  to.d_version = EV_CURRENT;
  Elf_Data from = to;
  from.d_buf = const_cast<void*>(in);  // NOLINT(cppcoreguidelines-pro-type-const-cast): only read
  if ((is32 ? elf32_xlatetom : elf64_xlatetom)(&to, &from, encoding) == nullptr) {
    throw corrupt("its header: " + libelfError());
  }
}

// What the ELF header says about the tables libelf would read.
struct HeaderFacts {
  bool is32 = false;
  std::uint64_t sectionOffset = 0, sectionEntrySize = 0, sectionCount = 0;
  std::uint64_t segmentOffset = 0, segmentEntrySize = 0, segmentCountField = 0;
  // Section header 0, which holds the counts that do not fit the header.
  bool firstSectionRead = false;
  std::uint64_t firstSectionInfo = 0;
};

HeaderFacts readHeader(const ByteSource& source) {
  (void)elf_version(EV_CURRENT);
  const std::uint64_t size = source.size();
  std::array<unsigned char, sizeof(Elf64_Ehdr)> raw{};
  const std::size_t available = std::min<std::uint64_t>(size, raw.size());
  source.read(0, reinterpret_cast<char*>(raw.data()), available);  // NOLINT: bytes
  if (available < SELFMAG || std::memcmp(raw.data(), ELFMAG, SELFMAG) != 0) {
    throw ElfError("not an ELF file");
  }
  if (available <= EI_VERSION) throw corrupt("the file ends inside its identification");
  const unsigned char encoding = raw[EI_DATA];
  if (encoding != ELFDATA2LSB && encoding != ELFDATA2MSB) {
    throw corrupt("unknown byte order " + std::to_string(encoding));
  }
  const unsigned char elfClass = raw[EI_CLASS];
  if (elfClass != ELFCLASS32 && elfClass != ELFCLASS64) {
    throw corrupt("unknown ELF class " + std::to_string(elfClass));
  }
  if (raw[EI_VERSION] != EV_CURRENT) {
    throw corrupt("ELF version " + std::to_string(raw[EI_VERSION]) + ", not " +
                  std::to_string(EV_CURRENT));
  }
  HeaderFacts facts;
  facts.is32 = elfClass == ELFCLASS32;
  const std::uint64_t headerSize = facts.is32 ? sizeof(Elf32_Ehdr) : sizeof(Elf64_Ehdr);
  if (size < headerSize) {
    throw corrupt("the ELF header (" + sizeText(headerSize) +
                  " at offset 0) goes beyond the end of the file (" + sizeText(size) + ")");
  }
  std::uint64_t sectionCountField = 0;
  const std::uint64_t firstSize = facts.is32 ? sizeof(Elf32_Shdr) : sizeof(Elf64_Shdr);
  std::array<unsigned char, sizeof(Elf64_Shdr)> first{};
  if (facts.is32) {
    Elf32_Ehdr header{};
    toMemory(&header, raw.data(), sizeof header, ELF_T_EHDR, true, encoding);
    facts = {true,           header.e_shoff,     header.e_shentsize, 0,
             header.e_phoff, header.e_phentsize, header.e_phnum};
    sectionCountField = header.e_shnum;
  } else {
    Elf64_Ehdr header{};
    toMemory(&header, raw.data(), sizeof header, ELF_T_EHDR, false, encoding);
    facts = {false,          header.e_shoff,     header.e_shentsize, 0,
             header.e_phoff, header.e_phentsize, header.e_phnum};
    sectionCountField = header.e_shnum;
  }
  facts.sectionCount = sectionCountField;
  if (facts.sectionOffset != 0 && facts.sectionOffset <= size &&
      firstSize <= size - facts.sectionOffset) {
    source.read(facts.sectionOffset, reinterpret_cast<char*>(first.data()), firstSize);  // NOLINT
    facts.firstSectionRead = true;
    if (facts.is32) {
      Elf32_Shdr section{};
      toMemory(&section, first.data(), sizeof section, ELF_T_SHDR, true, encoding);
      if (sectionCountField == 0) facts.sectionCount = section.sh_size;
      facts.firstSectionInfo = section.sh_info;
    } else {
      Elf64_Shdr section{};
      toMemory(&section, first.data(), sizeof section, ELF_T_SHDR, false, encoding);
      if (sectionCountField == 0) facts.sectionCount = section.sh_size;
      facts.firstSectionInfo = section.sh_info;
    }
  }
  if (facts.sectionOffset != 0 && sectionCountField == 0 && !facts.firstSectionRead) {
    throw corrupt("section header 0 (" + sizeText(firstSize) + " at offset " +
                  std::to_string(facts.sectionOffset) + ") goes beyond the end of the file (" +
                  sizeText(size) + ")");
  }
  if (facts.sectionOffset == 0) facts.sectionCount = 0;
  return facts;
}

// A header table of `count` records of `entrySize` bytes at `offset`: the
// size libelf reads it in, whole in the file and no larger than a table.
void checkTable(const ByteSource& source, std::uint64_t offset, std::uint64_t entrySize,
                std::uint64_t count, std::uint64_t recordSize, const std::string& what) {
  if (count == 0) return;
  if (entrySize != recordSize) {
    throw corrupt(what + "s of " + sizeText(entrySize) + ", not the " + sizeText(recordSize) +
                  " of one");
  }
  const std::uint64_t size = source.size();
  if (count > size / entrySize) {
    throw corrupt(std::to_string(count) + " " + what + "s of " + sizeText(entrySize) +
                  ", more than the file (" + sizeText(size) + ") holds");
  }
  if (offset > size || count * entrySize > size - offset) {
    throw corrupt("the " + what + " table (" + sizeText(count * entrySize) + " at offset " +
                  std::to_string(offset) + ") goes beyond the end of the file (" + sizeText(size) +
                  ")");
  }
  if (count * entrySize > maximumTableSize)
    throw tooLarge("the " + what + " table", count * entrySize);
}

// What beginning a file reads beside its tables: its header and section
// header 0, here and in libelf.
constexpr std::uint64_t beginningBytes = 4096;

}  // namespace

ElfError corrupt(const std::string& what) {
  return ElfError{"truncated or corrupt ELF file: " + what};
}

std::string libelfError() {
  const char* message = elf_errmsg(-1);
  return message == nullptr ? "libelf cannot read it" : message;
}

std::optional<unsigned> elfType(const ByteSource& file) {
  std::array<unsigned char, EI_NIDENT + 2> start{};
  if (file.size() < start.size()) return std::nullopt;
  file.read(0, reinterpret_cast<char*>(start.data()), start.size());  // NOLINT: bytes
  if (std::memcmp(start.data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
  // An unknown byte order is read as little-endian: the file is still
  // counted as ELF, and refused when read.
  const unsigned char encoding = start[EI_DATA] == ELFDATA2MSB ? ELFDATA2MSB : ELFDATA2LSB;
  std::uint16_t type = 0;
  toMemory(&type, &start[EI_NIDENT], sizeof type, ELF_T_HALF, true, encoding);
  return type;
}

bool safeToBegin(const ByteSource& source) {
  try {
    const HeaderFacts facts = readHeader(source);
    const std::uint64_t recordSize = facts.is32 ? sizeof(Elf32_Shdr) : sizeof(Elf64_Shdr);
    return facts.sectionCount <= maximumTableSize / recordSize;
  } catch (const ElfError&) {
    return false;
  }
}

ElfFile::ElfFile(const ByteSource& source, Sections sections) : source_(source) {
  spend(beginningBytes);
  const HeaderFacts facts = readHeader(source);
  const std::uint64_t sectionSize = facts.is32 ? sizeof(Elf32_Shdr) : sizeof(Elf64_Shdr);
  const std::uint64_t segmentSize = facts.is32 ? sizeof(Elf32_Phdr) : sizeof(Elf64_Phdr);
  if (sections == Sections::read) {
    checkTable(source, facts.sectionOffset, facts.sectionEntrySize, facts.sectionCount, sectionSize,
               "section header");
  }
  std::uint64_t segmentCount = facts.segmentCountField;
  if (segmentCount == PN_XNUM) {
    if (!facts.firstSectionRead) {
      throw corrupt("the segment count is in section header 0, and there is none");
    }
    segmentCount = facts.firstSectionInfo;
  }
  if (segmentCount > 0 && facts.segmentOffset == 0) {
    throw corrupt(std::to_string(segmentCount) + " program headers at offset 0, over the header");
  }
  checkTable(source, facts.segmentOffset, facts.segmentEntrySize, segmentCount, segmentSize,
             "program header");
  elf_ = source.elf();
  if (elf_ == nullptr || elf_kind(elf_) != ELF_K_ELF || gelf_getehdr(elf_, &header_) == nullptr) {
    throw corrupt("libelf cannot read it: " + libelfError());
  }
  bits_ = gelf_getclass(elf_) == ELFCLASS32 ? 32 : 64;
  readSegments(segmentCount);
  if (sections == Sections::read) readSections();
}

void ElfFile::readSegments(std::uint64_t count) {
  std::size_t counted = 0;
  if (count == 0) return;
  if (elf_getphdrnum(elf_, &counted) != 0 || counted != count) {
    throw corrupt("the program header count: " + libelfError());
  }
  spend(count * recordSize(ELF_T_PHDR));
  segments_.resize(count);
  for (std::size_t index = 0; index < count; ++index) {
    if (gelf_getphdr(elf_, static_cast<int>(index), &segments_[index]) == nullptr) {
      throw corrupt("program header " + std::to_string(index) + ": " + libelfError());
    }
  }
}

void ElfFile::readSections() {
  std::size_t count = 0;
  if (elf_getshdrnum(elf_, &count) != 0) throw corrupt("the section count: " + libelfError());
  spend(count * recordSize(ELF_T_SHDR));
  sections_.resize(count);
  for (std::size_t index = 0; index < count; ++index) {
    if (gelf_getshdr(elf_getscn(elf_, index), &sections_[index]) == nullptr) {
      throw corrupt("section header " + std::to_string(index) + ": " + libelfError());
    }
  }
}

std::uint64_t ElfFile::recordSize(Elf_Type type) const {
  return gelf_fsize(elf_, type, 1, EV_CURRENT);
}

const GElf_Phdr* ElfFile::lastSegment(std::uint32_t type) const {
  const auto found = std::find_if(segments_.rbegin(), segments_.rend(),
                                  [&](const GElf_Phdr& segment) { return segment.p_type == type; });
  return found == segments_.rend() ? nullptr : &*found;
}

std::optional<LoadedArea> ElfFile::loadedAreaOf(std::uint64_t address) const {
  for (const auto& segment : segments_) {
    if (segment.p_type != PT_LOAD) continue;
    const std::uint64_t start = segment.p_vaddr;
    const std::uint64_t length = segment.p_filesz;
    if (address < start || address - start >= length) continue;
    require(segment.p_offset, length, "a loaded segment");
    // Inside the segment, so inside the file.
    return LoadedArea{segment.p_offset + (address - start), length - (address - start)};
  }
  return std::nullopt;
}

LoadedArea ElfFile::loadedArea(std::uint64_t address, const std::string& what) const {
  const auto area = loadedAreaOf(address);
  if (!area) throw corrupt(what + " points outside the file's loaded segments");
  return *area;
}

bool ElfFile::contains(std::uint64_t offset, std::uint64_t length) const {
  return offset <= source_.size() && length <= source_.size() - offset;
}

void ElfFile::require(std::uint64_t offset, std::uint64_t length, const std::string& what) const {
  if (!contains(offset, length)) {
    throw corrupt(what + " (" + sizeText(length) + " at offset " + std::to_string(offset) +
                  ") goes beyond the end of the file (" + sizeText(source_.size()) + ")");
  }
}

Elf_Data* ElfFile::chunk(std::uint64_t offset, std::uint64_t length, Elf_Type type,
                         const std::string& what) const {
  require(offset, length, what);
  if (length > maximumTableSize) throw tooLarge(what, length);
  if (length % recordSize(type) != 0) {
    throw corrupt(what + " of " + sizeText(length) + ", not a whole number of records");
  }
  spend(length);
  if (length == 0) {
    empty_ = Elf_Data{};
    empty_.d_type = type;
    return &empty_;
  }
  Elf_Data* data = elf_getdata_rawchunk(elf_, static_cast<std::int64_t>(offset),
                                        static_cast<std::size_t>(length), type);
  if (data == nullptr) {
    throw corrupt(what + " (" + sizeText(length) + " at offset " + std::to_string(offset) +
                  "): " + libelfError());
  }
  return data;
}

Elf_Data* ElfFile::sectionData(std::size_t index, const std::string& what) const {
  const GElf_Shdr& section = sections_.at(index);
  if (section.sh_type == SHT_NOBITS) throw corrupt(what + " has no bytes in the file");
  require(section.sh_offset, section.sh_size, what);
  if (section.sh_size > maximumTableSize) throw tooLarge(what, section.sh_size);
  spend(section.sh_size);
  if (section.sh_size == 0) {
    empty_ = Elf_Data{};
    return &empty_;
  }
  Elf_Data* data = elf_getdata(elf_getscn(elf_, index), nullptr);
  if (data == nullptr || data->d_size != section.sh_size) {
    throw corrupt(what + " (" + sizeText(section.sh_size) + " at offset " +
                  std::to_string(section.sh_offset) + "): " + libelfError());
  }
  return data;
}

std::string ElfFile::bytes(std::uint64_t offset, std::uint64_t length,
                           const std::string& what) const {
  require(offset, length, what);
  if (length > maximumTableSize) throw tooLarge(what, length);
  spend(length);
  std::string result(length, '\0');
  source_.read(offset, result.data(), result.size());
  return result;
}

void ElfFile::spend(std::uint64_t length) const {
  const std::uint64_t budget = maximumReadsPerByte * source_.size() + maximumReadsBeyondSize;
  if (length > budget - std::min(budget, bytesRead_)) {
    throw ElfError("its headers would have more than " + std::to_string(maximumReadsPerByte) +
                   " times its size read: tables that overlap over and over");
  }
  bytesRead_ += length;
}
