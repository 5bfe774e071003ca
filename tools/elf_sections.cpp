// Section-based facts, through libelf's section headers and section data.

#include "elf_sections.h"

#include <algorithm>

#include "elf_dynamic.h"
#include "text.h"

namespace {

// A .comment section of up to 64 KiB is taken; readNamedSections passes over a larger one without
// an error.
constexpr std::uint64_t maximumCommentSize = std::uint64_t{1} << 16;
constexpr std::size_t maximumComments = 8;

// The size of a DWARF section once decompressed; 0 for any other section.
std::uint64_t debugSectionSize(const ElfFile& file, const GElf_Shdr& section,
                               std::string_view name) {
  // The two prefixes need separate tests, as ".zdebug_info" does not start with ".debug". Only the
  // first kind may carry its size in a "ZLIB" header.
  const bool compressedByName = startsWith(name, ".zdebug");
  if (!startsWith(name, ".debug") && !compressedByName) return 0;
  const std::uint64_t offset = section.sh_offset;
  const std::uint64_t size = section.sh_size;
  // The flag is tested before the name's prefix decides, so a flagged section gets its size from
  // its compression header under either name. That header differs between the classes, hence the
  // cast by bits().
  if ((section.sh_flags & SHF_COMPRESSED) != 0) {
    const std::uint64_t headerSize = file.recordSize(ELF_T_CHDR);
    if (size < headerSize) return 0;
    const void* header = file.chunk(offset, headerSize, ELF_T_CHDR, "a compressed section")->d_buf;
    return file.bits() == 32 ? static_cast<const Elf32_Chdr*>(header)->ch_size
                             : static_cast<const Elf64_Chdr*>(header)->ch_size;
  }
  if (!compressedByName) return size;
  // "ZLIB" and the size, big-endian whatever the file's byte order, before
  // the compressed bytes.
  if (size < 12) return 0;
  const std::string head = file.bytes(offset, 12, "a compressed section");
  std::uint64_t bytes = 0;
  // Bytes 4 to 11 are shifted in, highest first: 00 00 00 00 00 01 00 00 gives 65536. The cast to
  // unsigned char keeps a byte such as 0x80 from being sign-extended over the bytes already
  // gathered.
  for (int index = 4; index < 12; ++index) {
    bytes = (bytes << 8) | static_cast<unsigned char>(head[index]);
  }
  return bytes;
}

// Splits the bytes at their NULs and keeps each new, non-empty text. As `result` is carried from
// one call to the next, the limit and the search for duplicates hold over all the ranges together.
void addComments(std::string_view texts, ElfContents& result) {
  while (!texts.empty() && result.comments.size() < maximumComments) {
    // A last text without a NUL runs to the end of the bytes, as find then returns npos. For
    // "ab\0c", end is 2 and three bytes go; for the "c" left over, end is 1 and the second min
    // stops the removal at one byte.
    const auto end = std::min(texts.find('\0'), texts.size());
    const std::string text(texts.substr(0, end));
    texts.remove_prefix(std::min(end + 1, texts.size()));
    if (!text.empty() &&
        std::find(result.comments.begin(), result.comments.end(), text) == result.comments.end()) {
      result.comments.push_back(text);
    }
  }
}

}  // namespace

std::vector<Area> merged(std::vector<Area> areas) {
  std::sort(areas.begin(), areas.end(),
            [](const Area& left, const Area& right) { return left.offset < right.offset; });
  std::vector<Area> result;
  for (const auto& area : areas) {
    if (area.size == 0) continue;
    // With the areas sorted by offset, only the last range can overlap the next one. {0,10}, {4,3}
    // and {8,6} become {0,14}: the max keeps the contained {4,3} from shrinking the range. An area
    // that starts exactly at the end stays a range of its own.
    if (!result.empty() && area.offset < result.back().end()) {
      result.back().size = std::max(result.back().end(), area.end()) - result.back().offset;
    } else {
      result.push_back(area);
    }
  }
  return result;
}

// The program headers decide first, as the loader reads them: a debug file
// keeps them with no bytes behind its interpreter's name, its dynamic
// segment and its code, and a file with bytes for any of these runs,
// whatever its section headers say.
bool isDebugFile(const ElfFile& file) {
  for (const auto& segment : file.segments()) {
    const auto type = segment.p_type;
    const bool code = type == PT_LOAD && (segment.p_flags & PF_X) != 0;
    if ((type == PT_INTERP || type == PT_DYNAMIC || code) && segment.p_filesz > 0) return false;
  }
  bool emptyLoaded = false;
  for (const auto& section : file.sections()) {
    // Notes are passed over because a debug file keeps their bytes; counting them would make it
    // look like a program.
    if ((section.sh_flags & SHF_ALLOC) == 0 || section.sh_type == SHT_NOTE) continue;
    if (section.sh_type != SHT_NOBITS) return false;
    emptyLoaded |= (section.sh_flags & SHF_EXECINSTR) != 0;
  }
  // At least one loaded code section without bytes is required, so a file with no section headers,
  // or with only data sections, is not taken for a debug file.
  return emptyLoaded;
}

std::string_view sectionNames(const ElfFile& file) {
  std::size_t index = 0;
  // libelf is asked for the index, as one too large for e_shstrndx is held in section header 0.
  if (elf_getshdrstrndx(file.elf(), &index) != 0) return {};
  const auto& sections = file.sections();
  // The index comes from the file, so it is checked before it is used on the section list.
  if (index == SHN_UNDEF || index >= sections.size()) return {};
  const auto& table = sections[index];
  if (table.sh_type != SHT_STRTAB || !file.contains(table.sh_offset, table.sh_size) ||
      table.sh_size > maximumTableSize) {
    return {};
  }
  Elf_Data* names = file.sectionData(index, "the section names");
  return {static_cast<const char*>(names->d_buf), names->d_size};
}

// An offset beyond the table gives an empty name, which matches none of the names looked for, so
// the file is still read.
std::string_view sectionName(std::string_view names, const GElf_Shdr& section) {
  const std::uint64_t offset = section.sh_name;
  if (offset >= names.size()) return {};
  // In "\0.text\0", offset 1 finds the NUL at 6 and takes 5 characters. Without a closing NUL the
  // length is larger than what is left, and substr stops at the table's end.
  return names.substr(offset, names.find('\0', offset) - offset);
}

void visitSectionSymbols(const ElfFile& file, std::size_t index, SymbolTable which,
                         const SymbolVisitor& visit) {
  const auto& sections = file.sections();
  const GElf_Shdr& table = sections[index];
  const std::uint64_t symbolSize = file.recordSize(ELF_T_SYM);
  // This also refuses an entry size of 0. The checks come before either table is read, and the
  // count passed on below relies on them: 480 bytes of 16-byte symbols are 30 entries.
  if (table.sh_entsize != symbolSize) {
    throw corrupt("a symbol table with entries of " + std::to_string(table.sh_entsize) +
                  " bytes, not the " + std::to_string(symbolSize) + " of a symbol");
  }
  if (table.sh_size % symbolSize != 0) {
    throw corrupt("a symbol table of " + std::to_string(table.sh_size) +
                  " bytes, not a whole number of entries");
  }
  const std::uint64_t link = table.sh_link;
  if (link >= sections.size() || sections[link].sh_type != SHT_STRTAB) {
    throw corrupt("the symbol table's names are in section " + std::to_string(link) +
                  ", which is not a string table");
  }
  Elf_Data* strings = file.sectionData(link, "the symbol table's string table");
  Elf_Data* symbols = file.sectionData(index, "the symbol table");
  visitSymbols(symbols, table.sh_size / symbolSize,
               {static_cast<const char*>(strings->d_buf), strings->d_size}, which, visit);
}

// The bytes of .comment are read once, however many headers claim them.
void readNamedSections(const ElfFile& file, std::string_view names, ElfContents& result) {
  std::vector<Area> comments;
  for (const auto& section : file.sections()) {
    const std::string_view name = sectionName(names, section);
    const std::uint64_t offset = section.sh_offset;
    const std::uint64_t size = section.sh_size;
    // A SHT_NOBITS section has a size but no bytes to read. A range outside the file is skipped
    // rather than refused, and the reads below rely on this check.
    if (section.sh_type == SHT_NOBITS || !file.contains(offset, size)) continue;
    result.ltoSections |= startsWith(name, ".gnu.lto_");
    if (name == ".comment") {
      if (size <= maximumCommentSize) comments.push_back({offset, size});
      continue;
    }
    const std::uint64_t bytes = debugSectionSize(file, section, name);
    if (bytes == 0) continue;
    // A compressed section's size is only what its header claims, so the sum stops at the largest
    // 64-bit value instead of wrapping to a small one.
    result.debugBytes += std::min(bytes, ~std::uint64_t{0} - result.debugBytes);
    if (name == ".debug_info" || name == ".zdebug_info") result.hasDebugInfo = true;
  }
  for (const auto& area : merged(comments)) {
    // Once the limit is reached, the remaining ranges are not even read.
    if (result.comments.size() >= maximumComments) break;
    addComments(file.bytes(area.offset, area.size, ".comment"), result);
  }
}
