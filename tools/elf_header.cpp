// Reading the ELF header and section header 0 through libelf's
// conversion of records, without a handle.

#include "elf_header.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "elf_file.h"

namespace {

std::string sizeText(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

// Records of the file's byte order and class, as this machine holds them:
// libelf's conversion, without a handle.
void toMemory(void* out, const void* in, std::size_t size, Elf_Type type, bool is32,
              unsigned char encoding) {
  // One size serves both sides, because the records converted here are as long in memory as in the
  // file. The caller's buffers must both hold that many bytes.
  Elf_Data to{};
  to.d_buf = out;
  to.d_size = size;
  to.d_type = type;
  to.d_version = EV_CURRENT;
  Elf_Data from = to;
  from.d_buf = const_cast<void*>(in);  // NOLINT(cppcoreguidelines-pro-type-const-cast): only read
  // The class picks the record layout, and encoding is the byte order of the input; the output is
  // in this machine's order.
  if ((is32 ? elf32_xlatetom : elf64_xlatetom)(&to, &from, encoding) == nullptr) {
    throw corrupt("its header: " + libelfError());
  }
}

// The identification's byte order, once it names a class, byte order and
// version libelf reads.
unsigned char checkIdentification(const unsigned char* ident, std::size_t available) {
  // An empty file or one of three bytes ends here as not ELF. One of four to six bytes with the
  // right magic gets past, and is refused below as cut off before its version byte.
  if (available < SELFMAG || std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
    throw ElfError("not an ELF file");
  }
  if (available <= EI_VERSION) throw corrupt("the file ends inside its identification");
  const unsigned char encoding = ident[EI_DATA];
  if (encoding != ELFDATA2LSB && encoding != ELFDATA2MSB) {
    throw corrupt("unknown byte order " + std::to_string(encoding));
  }
  const unsigned char elfClass = ident[EI_CLASS];
  if (elfClass != ELFCLASS32 && elfClass != ELFCLASS64) {
    throw corrupt("unknown ELF class " + std::to_string(elfClass));
  }
  if (ident[EI_VERSION] != EV_CURRENT) {
    throw corrupt("ELF version " + std::to_string(ident[EI_VERSION]) + ", not " +
                  std::to_string(EV_CURRENT));
  }
  return encoding;
}

// Section header 0, where it lies in the file: the section count when
// e_shnum is 0, the segment count when e_phnum is PN_XNUM.
void readFirstSection(const ByteSource& source, unsigned char encoding,
                      std::uint64_t sectionCountField, HeaderFacts& facts) {
  const std::uint64_t size = source.size();
  const std::uint64_t firstSize = facts.is32 ? sizeof(Elf32_Shdr) : sizeof(Elf64_Shdr);
  // Offset 0 means there is no table. firstSectionRead stays false, which makes the ElfFile
  // constructor refuse a segment count of PN_XNUM.
  if (facts.sectionOffset == 0) return;
  if (facts.sectionOffset > size || firstSize > size - facts.sectionOffset) {
    // A count in e_shnum needs nothing from section header 0, so its absence is no error yet:
    // Sections::ignore can still open the file, and Sections::read refuses it in checkTable.
    if (sectionCountField != 0) return;
    throw corrupt("section header 0 (" + sizeText(firstSize) + " at offset " +
                  std::to_string(facts.sectionOffset) + ") goes beyond the end of the file (" +
                  sizeText(size) + ")");
  }
  // Room for the larger class: a 64-bit header fills all 64 bytes, a 32-bit one the first 40.
  std::array<unsigned char, sizeof(Elf64_Shdr)> first{};
  source.read(facts.sectionOffset, reinterpret_cast<char*>(first.data()), firstSize);  // NOLINT
  facts.firstSectionRead = true;
  std::uint64_t count = 0;
  if (facts.is32) {
    Elf32_Shdr section{};
    toMemory(&section, first.data(), sizeof section, ELF_T_SHDR, true, encoding);
    count = section.sh_size;
    facts.firstSectionInfo = section.sh_info;
  } else {
    Elf64_Shdr section{};
    toMemory(&section, first.data(), sizeof section, ELF_T_SHDR, false, encoding);
    count = section.sh_size;
    facts.firstSectionInfo = section.sh_info;
  }
  // A count in the header wins. With e_shnum 30 the count stays 30 whatever sh_size says; with
  // e_shnum 0 and sh_size 70000 it becomes 70000.
  if (sectionCountField == 0) facts.sectionCount = count;
}

}  // namespace

// Needs no handle, so safeToBegin can call it before libelf is given the file. elf_version comes
// before the conversions, as libelf wants the version settled first.
HeaderFacts readHeader(const ByteSource& source) {
  (void)elf_version(EV_CURRENT);
  const std::uint64_t size = source.size();
  std::array<unsigned char, sizeof(Elf64_Ehdr)> raw{};
  // A short file fills part of the buffer and the rest stays zero. A 32-bit header is 52 bytes, so
  // a 32-bit file may be shorter than the 64 asked for.
  const std::size_t available = std::min<std::uint64_t>(size, raw.size());
  source.read(0, reinterpret_cast<char*>(raw.data()), available);  // NOLINT: bytes
  const unsigned char encoding = checkIdentification(raw.data(), available);
  HeaderFacts facts;
  facts.is32 = raw[EI_CLASS] == ELFCLASS32;
  const std::uint64_t headerSize = facts.is32 ? sizeof(Elf32_Ehdr) : sizeof(Elf64_Ehdr);
  // Can be tested only now, as the header's size depends on the class in the identification.
  if (size < headerSize) {
    throw corrupt("the ELF header (" + sizeText(headerSize) +
                  " at offset 0) goes beyond the end of the file (" + sizeText(size) + ")");
  }
  std::uint64_t sectionCountField = 0;
  if (facts.is32) {
    Elf32_Ehdr header{};
    toMemory(&header, raw.data(), sizeof header, ELF_T_EHDR, true, encoding);
    // Replaces the whole of facts, by position: is32 has to be given again, and readFirstSection
    // must run after this or its results would be lost.
    facts = {true,           header.e_shoff,     header.e_shentsize, header.e_shnum,
             header.e_phoff, header.e_phentsize, header.e_phnum};
    sectionCountField = header.e_shnum;
  } else {
    Elf64_Ehdr header{};
    toMemory(&header, raw.data(), sizeof header, ELF_T_EHDR, false, encoding);
    facts = {false,          header.e_shoff,     header.e_shentsize, header.e_shnum,
             header.e_phoff, header.e_phentsize, header.e_phnum};
    sectionCountField = header.e_shnum;
  }
  readFirstSection(source, encoding, sectionCountField, facts);
  // Without a table offset, a count left in e_shnum describes nothing, so callers see no sections.
  if (facts.sectionOffset == 0) facts.sectionCount = 0;
  return facts;
}

ElfError corrupt(const std::string& what) {
  return ElfError{"truncated or corrupt ELF file: " + what};
}

std::string libelfError() {
  // The argument -1 asks for the most recent error. The fallback is there because a std::string
  // cannot be built from null.
  const char* message = elf_errmsg(-1);
  return message == nullptr ? "libelf cannot read it" : message;
}

// Reads just the first 18 bytes: the identification and e_type. A file that is shorter or lacks
// the magic gives nullopt instead of an exception; class and version are not checked.
std::optional<unsigned> elfType(const ByteSource& file) {
  std::array<unsigned char, EI_NIDENT + 2> start{};
  if (file.size() < start.size()) return std::nullopt;
  file.read(0, reinterpret_cast<char*>(start.data()), start.size());  // NOLINT: bytes
  if (std::memcmp(start.data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
  // An unknown byte order is read as little-endian: the file is still
  // counted as ELF, and refused when read.
  const unsigned char encoding = start[EI_DATA] == ELFDATA2MSB ? ELFDATA2MSB : ELFDATA2LSB;
  std::uint16_t type = 0;
  // e_type follows the identification in both classes and is two bytes in each, so passing true
  // for is32 suits 64-bit files too. Bytes 03 00 in a little-endian file give 3, ET_DYN.
  toMemory(&type, &start[EI_NIDENT], sizeof type, ELF_T_HALF, true, encoding);
  return type;
}

bool safeToBegin(const ByteSource& source) {
  try {
    const HeaderFacts facts = readHeader(source);
    const std::uint64_t recordSize = facts.is32 ? sizeof(Elf32_Shdr) : sizeof(Elf64_Shdr);
    // Divides because a 64-bit count from section header 0, times the record size, could overflow.
    // Where the table lies is not tested here; the ElfFile constructor does that for
    // Sections::read.
    return facts.sectionCount <= maximumTableSize / recordSize;
  } catch (const ElfError&) {
    return false;
  }
}
