// Searching loaded data for texts.

#include "elf_data_texts.h"

#include <algorithm>
#include <utility>

#include "elf_sections.h"

namespace {

// The loaded bytes that may hold texts: the sections loaded with bytes
// of their own (not string or symbol tables) and no code, or without
// section headers the loaded segments, the dynamic string table cut out.
std::vector<Area> loadedDataAreas(const ElfFile& file, const DynamicTags* tags) {
  std::vector<Area> areas;
  const auto add = [&](std::uint64_t offset, std::uint64_t size) {
    if (size > 0 && file.contains(offset, size)) areas.push_back({offset, size});
  };
  if (!file.sections().empty()) {
    for (const auto& section : file.sections()) {
      // Code holds no texts on the machines a caller runs on; its bytes
      // would be most of the search.
      const auto flags = section.sh_flags;
      if ((flags & SHF_ALLOC) != 0 && (flags & SHF_EXECINSTR) == 0 &&
          section.sh_type == SHT_PROGBITS) {
        add(section.sh_offset, section.sh_size);
      }
    }
    return areas;
  }
  std::optional<Area> strings;
  try {
    if (tags != nullptr && tags->stringTable && tags->stringSize) {
      strings = Area{file.loadedArea(*tags->stringTable, "DT_STRTAB").offset, *tags->stringSize};
    }
  } catch (const ElfError&) {
    // Without a string table to leave out, every loaded byte is searched.
  }
  for (const auto& segment : file.segments()) {
    if (segment.p_type != PT_LOAD) continue;
    const std::uint64_t offset = segment.p_offset;
    const std::uint64_t size = segment.p_filesz;
    if (!file.contains(offset, size)) continue;
    const std::uint64_t end = offset + size;
    if (!strings || strings->offset >= end || strings->offset < offset) {
      add(offset, size);
      continue;
    }
    add(offset, strings->offset - offset);
    const std::uint64_t after = strings->offset + std::min(strings->size, end - strings->offset);
    add(after, end - after);
  }
  return areas;
}

// The string around a match at `match`, inside [areaStart, areaEnd);
// returns where it ends.
std::uint64_t addDataText(const ElfFile& file, ElfContents& result, std::uint64_t areaStart,
                          std::uint64_t areaEnd, std::uint64_t match) {
  const std::uint64_t from =
      std::max(areaStart, match - std::min<std::uint64_t>(match, maximumDataText));
  const std::uint64_t to = std::min(areaEnd, match + maximumDataText);
  const std::string window = file.bytes(from, to - from, "loaded data");
  const std::size_t here = match - from;
  const std::size_t before = window.rfind('\0', here);
  std::size_t begin = before == std::string::npos ? 0 : before + 1;
  const std::size_t end = std::min(window.find('\0', here), window.size());
  // A string too long to keep whole is kept from the match on.
  if ((before == std::string::npos && from > areaStart) || end - begin > maximumDataText) {
    begin = here;
  }
  std::string text = window.substr(begin, std::min(end - begin, maximumDataText));
  if (std::find(result.dataTexts.begin(), result.dataTexts.end(), text) == result.dataTexts.end()) {
    if (result.dataTexts.size() < maximumDataTexts) {
      result.dataTexts.push_back(std::move(text));
    } else {
      ++result.dataTextsLeftOut;
    }
  }
  return from + end;
}

}  // namespace

// Each match of a word, as the NUL-ended string around it; read in blocks
// that overlap by the longest word, so that none is missed at a block's
// edge, and at most maximumDataBytes in all.
void searchLoadedData(const ElfFile& file, const std::vector<std::string_view>& words,
                      const DynamicTags* tags, ElfContents& result) {
  std::size_t longest = 0;
  for (const auto word : words) longest = std::max(longest, word.size());
  constexpr std::uint64_t block = std::uint64_t{1} << 20;
  std::uint64_t budget = maximumDataBytes;
  for (const auto& [offset, size] : merged(loadedDataAreas(file, tags))) {
    const std::uint64_t searched = std::min(size, budget);
    result.dataBytesNotSearched += size - searched;
    budget -= searched;
    result.dataBytesSearched += searched;
    std::uint64_t textEnd = offset;  // matches before this are in a text already taken
    for (std::uint64_t start = offset; start < offset + searched; start += block) {
      const std::uint64_t length = std::min(block + longest, offset + searched - start);
      const std::string bytes = file.bytes(start, length, "loaded data");
      std::vector<std::uint64_t> matches;
      for (const auto word : words) {
        for (auto at = bytes.find(word); at != std::string::npos; at = bytes.find(word, at + 1)) {
          matches.push_back(start + at);
        }
      }
      std::sort(matches.begin(), matches.end());
      for (const auto match : matches) {
        if (match >= textEnd) textEnd = addDataText(file, result, offset, offset + searched, match);
      }
    }
  }
}
