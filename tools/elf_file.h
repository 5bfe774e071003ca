// An ELF file opened through libelf for the readers of tools/: its header,
// program headers and section headers, checked against the file before
// libelf is asked for them, and every later read checked the same way.
//
// libelf reads what it is asked for and says little when that is wrong
// ("invalid operation"); it takes a truncated section header table for
// none, and allocates for any count a header claims. So sizes and counts
// are checked here first, against the file and against the bounds of
// elf_symbols.h, and a refusal names the table, its size and offset.
//
//   const ElfFile file(OpenFile("app"), ElfFile::Sections::read);
//   for (const GElf_Phdr& segment : file.segments()) segment.p_type;
//   Elf_Data* words = file.chunk(offset, 16, ELF_T_WORD, "the GNU hash table");

#ifndef ORVANDEL_TOOLS_ELF_FILE_H
#define ORVANDEL_TOOLS_ELF_FILE_H

#include <gelf.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "elf_symbols.h"

// "truncated or corrupt ELF file: " and what.
ElfError corrupt(const std::string& what);

// Whether libelf may begin the bytes: an ELF identification libelf reads,
// and no more section headers than a table this reads holds. Reads the
// header (and, for a count in it, section header 0) itself.
bool safeToBegin(const ByteSource& source);

// Where a loaded address is in the file: its offset, and the bytes from
// there to the end of the PT_LOAD segment that holds it.
struct LoadedArea {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

class ElfFile {
 public:
  enum class Sections {
    read,    // a section header table beyond the file is refused
    ignore,  // as the loader: the headers and segments only
  };

  // Throws ElfError if the bytes are not an ELF file libelf reads, or its
  // header, program headers or (Sections::read) section headers are not
  // whole in the file or larger than maximumTableSize.
  ElfFile(const ByteSource& source, Sections sections);

  [[nodiscard]] Elf* elf() const { return elf_; }
  [[nodiscard]] const ByteSource& source() const { return source_; }
  [[nodiscard]] const GElf_Ehdr& header() const { return header_; }
  [[nodiscard]] int bits() const { return bits_; }
  [[nodiscard]] bool bigEndian() const { return header_.e_ident[EI_DATA] == ELFDATA2MSB; }
  // The size of one record of the type in this file's class.
  [[nodiscard]] std::uint64_t recordSize(Elf_Type type) const;

  [[nodiscard]] const std::vector<GElf_Phdr>& segments() const { return segments_; }
  [[nodiscard]] const std::vector<GElf_Shdr>& sections() const { return sections_; }
  // The last segment of the type, which is the one the loader keeps.
  [[nodiscard]] const GElf_Phdr* lastSegment(std::uint32_t type) const;

  // The PT_LOAD that holds the address with file bytes; nullopt if none
  // does. Throws ElfError if that segment goes beyond the end of the file.
  [[nodiscard]] std::optional<LoadedArea> loadedAreaOf(std::uint64_t address) const;
  // The same, refusing an address outside the loaded bytes.
  [[nodiscard]] LoadedArea loadedArea(std::uint64_t address, const std::string& what) const;

  [[nodiscard]] bool contains(std::uint64_t offset, std::uint64_t length) const;
  // Refuses the file unless [offset, offset + length) lies in it.
  void require(std::uint64_t offset, std::uint64_t length, const std::string& what) const;

  // `length` bytes at `offset` as libelf converts them to records of
  // `type`, at most maximumTableSize. libelf keeps them until the file is
  // closed, so a table is asked for once, not block by block.
  [[nodiscard]] Elf_Data* chunk(std::uint64_t offset, std::uint64_t length, Elf_Type type,
                                const std::string& what) const;
  // The data of a section with bytes, at most maximumTableSize, as libelf
  // converts it for its type.
  [[nodiscard]] Elf_Data* sectionData(std::size_t index, const std::string& what) const;
  // Plain bytes (texts, notes), at most maximumTableSize, read from the
  // source rather than through libelf, which would keep them: the data
  // searched for texts alone can be 256 MiB.
  [[nodiscard]] std::string bytes(std::uint64_t offset, std::uint64_t length,
                                  const std::string& what) const;

 private:
  // Each range is read once, so that a real file costs about its size; a
  // file whose headers make its tables overlap many times is refused at
  // this bound, not read on.
  void spend(std::uint64_t length) const;
  void readSegments(std::uint64_t count);
  void readSections(std::uint64_t count);

  const ByteSource& source_;
  Elf* elf_ = nullptr;
  GElf_Ehdr header_{};
  int bits_ = 0;
  std::vector<GElf_Phdr> segments_;
  std::vector<GElf_Shdr> sections_;
  mutable std::uint64_t bytesRead_ = 0;
  mutable Elf_Data empty_{};  // what an empty table reads as
};

// libelf's message for its last error.
std::string libelfError();

#endif  // ORVANDEL_TOOLS_ELF_FILE_H
