// Opening an ELF file through libelf: the header read and checked here
// first, then the program and section headers through libelf.

#include "elf_file.h"

#include "elf_header.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

std::string sizeText(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

// Returned rather than thrown, so that each caller's own throw shows where the path ends. The
// shift by 20 turns the limit from bytes into MiB.
ElfError tooLarge(const std::string& what, std::uint64_t length) {
  return ElfError{what + " holds " + sizeText(length) + ", more than the " +
                  std::to_string(maximumTableSize >> 20) + " MiB this reads of one table"};
}

// libelf keeps a file's size in a size_t: in a 32-bit process it reads
// nothing beyond 4 GiB, and takes section headers there for none.
void requireReachable(std::uint64_t offset, std::uint64_t length, const std::string& what) {
  // The sum cannot wrap: each caller has first shown that the range ends inside the file. Where
  // size_t has 64 bits the test is never true.
  if (offset + length > std::numeric_limits<std::size_t>::max()) {
    throw ElfError(what + " lies beyond 4 GiB, where libelf does not read in a 32-bit process");
  }
}

// A header table of `count` records of `entrySize` bytes at `offset`: the
// size libelf reads it in, whole in the file and no larger than a table.
void checkTable(const ByteSource& source, std::uint64_t offset, std::uint64_t entrySize,
                std::uint64_t count, std::uint64_t recordSize, const std::string& what) {
  // With no records the entry size and offset mean nothing, so they are not looked at.
  if (count == 0) return;
  if (entrySize != recordSize) {
    throw corrupt(what + "s of " + sizeText(entrySize) + ", not the " + sizeText(recordSize) +
                  " of one");
  }
  const std::uint64_t size = source.size();
  // Dividing first keeps the products below from overflowing; entrySize is not 0 here, as it
  // equals recordSize. In a file of 1000 bytes with 64-byte entries, 1000 / 64 allows 15, and a
  // count of 16 is refused.
  if (count > size / entrySize) {
    throw corrupt(std::to_string(count) + " " + what + "s of " + sizeText(entrySize) +
                  ", more than the file (" + sizeText(size) + ") holds");
  }
  // The offset is compared first so that size - offset cannot wrap. The 15 entries above take 960
  // bytes, so they must start at offset 40 or before.
  if (offset > size || count * entrySize > size - offset) {
    throw corrupt("the " + what + " table (" + sizeText(count * entrySize) + " at offset " +
                  std::to_string(offset) + ") goes beyond the end of the file (" + sizeText(size) +
                  ")");
  }
  if (count * entrySize > maximumTableSize) {
    throw tooLarge("the " + what + " table", count * entrySize);
  }
  requireReachable(offset, count * entrySize, "the " + what + " table");
}

// What beginning a file reads beside its tables: its header and section
// header 0, here and in libelf.
constexpr std::uint64_t beginningBytes = 4096;

}  // namespace

ElfFile::ElfFile(const ByteSource& source, Sections sections) : source_(source) {
  spend(beginningBytes);
  const HeaderFacts facts = readHeader(source);
  const std::uint64_t sectionSize = facts.is32 ? sizeof(Elf32_Shdr) : sizeof(Elf64_Shdr);
  const std::uint64_t segmentSize = facts.is32 ? sizeof(Elf32_Phdr) : sizeof(Elf64_Phdr);
  // With Sections::ignore a section table that is cut off or misplaced does not stop the file from
  // opening; just its count is bounded, further down.
  if (sections == Sections::read) {
    checkTable(source, facts.sectionOffset, facts.sectionEntrySize, facts.sectionCount, sectionSize,
               "section header");
  }
  std::uint64_t segmentCount = facts.segmentCountField;
  // PN_XNUM (0xffff) marks a count too large for the 16-bit e_phnum; the real one is sh_info of
  // section header 0. With 70000 segments, e_phnum is 0xffff and sh_info 70000.
  if (segmentCount == PN_XNUM) {
    if (!facts.firstSectionRead) {
      throw corrupt("the segment count is in section header 0, and there is none");
    }
    segmentCount = facts.firstSectionInfo;
  }
  // checkTable would accept offset 0, which is inside the file, so this needs a test of its own.
  if (segmentCount > 0 && facts.segmentOffset == 0) {
    throw corrupt(std::to_string(segmentCount) + " program headers at offset 0, over the header");
  }
  checkTable(source, facts.segmentOffset, facts.segmentEntrySize, segmentCount, segmentSize,
             "program header");
  // What safeToBegin refuses, said here with the count.
  if (facts.sectionCount > maximumTableSize / sectionSize) {
    // Reached only with Sections::ignore: for Sections::read, checkTable has already held the
    // table to the same limit.
    throw tooLarge("the section header table", facts.sectionCount * sectionSize);
  }
  // The handle is asked for only after the counts have passed. It is the source's: this class does
  // not end it, and keeps just a reference to the source, which must outlive it.
  elf_ = source.elf();
  if (elf_ == nullptr) throw ElfError("libelf cannot begin it: " + libelfError());
  if (elf_kind(elf_) != ELF_K_ELF || gelf_getehdr(elf_, &header_) == nullptr) {
    throw corrupt("libelf cannot read it: " + libelfError());
  }
  bits_ = gelf_getclass(elf_) == ELFCLASS32 ? 32 : 64;
  // Needs elf_ set, since recordSize asks libelf for the file's class through it.
  readSegments(segmentCount);
  if (sections == Sections::read) readSections(facts.sectionCount);
}

// Takes the count the constructor worked out, and refuses the file if libelf arrives at another,
// so the loop asks for no index that libelf would not know.
void ElfFile::readSegments(std::uint64_t count) {
  std::size_t counted = 0;
  if (count == 0) return;
  if (elf_getphdrnum(elf_, &counted) != 0 || counted != count) {
    throw corrupt("the program header count: " + libelfError());
  }
  // Charged at the size in the file, not that of GElf_Phdr: ten headers cost 320 bytes in a 32-bit
  // file and 560 in a 64-bit one.
  spend(count * recordSize(ELF_T_PHDR));
  segments_.resize(count);
  for (std::size_t index = 0; index < count; ++index) {
    if (gelf_getphdr(elf_, static_cast<int>(index), &segments_[index]) == nullptr) {
      throw corrupt("program header " + std::to_string(index) + ": " + libelfError());
    }
  }
}

// The count is the header's: libelf takes e_shnum even where e_shoff is 0.
void ElfFile::readSections(std::uint64_t count) {
  std::size_t counted = 0;
  if (count == 0) return;
  if (elf_getshdrnum(elf_, &counted) != 0 || counted != count) {
    throw corrupt("the section count: " + libelfError());
  }
  spend(count * recordSize(ELF_T_SHDR));
  sections_.resize(count);
  for (std::size_t index = 0; index < count; ++index) {
    // Section 0 is kept too, so an index into sections_ is the ELF section number that elf_getscn
    // takes. A null section makes gelf_getshdr return null, so one test covers both calls.
    if (gelf_getshdr(elf_getscn(elf_, index), &sections_[index]) == nullptr) {
      throw corrupt("section header " + std::to_string(index) + ": " + libelfError());
    }
  }
}

// A symbol, for example, takes 16 bytes in a 32-bit file and 24 in a 64-bit one.
std::uint64_t ElfFile::recordSize(Elf_Type type) const {
  return gelf_fsize(elf_, type, 1, EV_CURRENT);
}

// Searches from the back; null if there is no such segment. The pointer is into segments_, so it
// lasts no longer than this object.
const GElf_Phdr* ElfFile::lastSegment(std::uint32_t type) const {
  const auto found = std::find_if(segments_.rbegin(), segments_.rend(),
                                  [&](const GElf_Phdr& segment) { return segment.p_type == type; });
  return found == segments_.rend() ? nullptr : &*found;
}

// Takes the first PT_LOAD in table order that fits. With p_vaddr 0x1000, p_offset 0x400 and
// p_filesz 0x200, address 0x1080 gives offset 0x480 and length 0x180. Address 0x1200 is not found
// there, even if p_memsz reaches further: those zeros are not in the file.
std::optional<LoadedArea> ElfFile::loadedAreaOf(std::uint64_t address) const {
  for (const auto& segment : segments_) {
    if (segment.p_type != PT_LOAD) continue;
    const std::uint64_t start = segment.p_vaddr;
    const std::uint64_t length = segment.p_filesz;
    // Written as a difference because start + length, both from the file, could wrap.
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

// Neither test adds offset and length, so huge values cannot wrap into range. In a file of 100
// bytes, offset 90 takes length 10 but not 11, and offset 100 takes length 0.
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
  requireReachable(offset, length, what);
  // A partial record at the end would be left unconverted or misread by a caller that counts
  // records, so the length must divide evenly.
  if (length % recordSize(type) != 0) {
    throw corrupt(what + " of " + sizeText(length) + ", not a whole number of records");
  }
  spend(length);
  // Every empty read returns this one member, with a null buffer and size 0. A later empty read
  // resets it, so its type holds only until then.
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
  // at() throws std::out_of_range for a bad index, which is any index if the file was opened with
  // Sections::ignore.
  const GElf_Shdr& section = sections_.at(index);
  // Tested before the range: a section such as .bss may state a size larger than the whole file.
  if (section.sh_type == SHT_NOBITS) throw corrupt(what + " has no bytes in the file");
  require(section.sh_offset, section.sh_size, what);
  if (section.sh_size > maximumTableSize) throw tooLarge(what, section.sh_size);
  requireReachable(section.sh_offset, section.sh_size, what);
  spend(section.sh_size);
  if (section.sh_size == 0) {
    empty_ = Elf_Data{};
    return &empty_;
  }
  Elf_Data* data = elf_getdata(elf_getscn(elf_, index), nullptr);
  // A block of another size than the header states is refused, so the caller gets the whole
  // section or nothing.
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
  // Charged before the string is allocated, so a refused read costs no memory. The 32-bit limit is
  // not tested, as libelf takes no part in this read.
  spend(length);
  std::string result(length, '\0');
  source_.read(offset, result.data(), result.size());
  return result;
}

// Const like the readers that call it, so bytesRead_ is mutable. The total covers the whole life
// of the object, and reading a range twice charges it twice.
void ElfFile::spend(std::uint64_t length) const {
  const std::uint64_t budget = maximumReadsPerByte * source_.size() + maximumReadsBeyondSize;
  // Compares with what is left instead of adding, so a huge length cannot wrap. If the budget were
  // 1000 with 900 spent, 100 more would pass and 101 would not. The min keeps the subtraction from
  // going below zero.
  if (length > budget - std::min(budget, bytesRead_)) {
    throw ElfError("its headers would have more than " + std::to_string(maximumReadsPerByte) +
                   " times its size read: tables that overlap over and over");
  }
  bytesRead_ += length;
}
