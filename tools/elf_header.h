// The ELF header, read and checked before libelf is asked for anything:
// libelf allocates for the section count it finds there, and takes a
// truncated section header table for none.
//
//   const HeaderFacts facts = readHeader(file);  // throws ElfError
//   facts.sectionCount;                          // e_shnum, or section header 0's sh_size

#ifndef ORVANDEL_TOOLS_ELF_HEADER_H
#define ORVANDEL_TOOLS_ELF_HEADER_H

#include <cstdint>

#include "elf_symbols.h"

// What the ELF header says about the tables libelf would read.
struct HeaderFacts {
  bool is32 = false;
  std::uint64_t sectionOffset = 0, sectionEntrySize = 0, sectionCount = 0;
  std::uint64_t segmentOffset = 0, segmentEntrySize = 0, segmentCountField = 0;
  // Section header 0, which holds the counts that do not fit the header.
  bool firstSectionRead = false;
  std::uint64_t firstSectionInfo = 0;
};

// Throws ElfError unless the bytes start with a whole ELF header of a
// class, byte order and version libelf reads; refuses a section count in
// section header 0 where that header is beyond the end of the file.
HeaderFacts readHeader(const ByteSource& source);

#endif  // ORVANDEL_TOOLS_ELF_HEADER_H
