// The build-id: NT_GNU_BUILD_ID, searched in the note sections and the
// note segments until found. The bytes under them are read once, however
// many headers claim them; a note is parsed once, from the longest area
// that reaches it, as any shorter one holds no note it does not.

#include <algorithm>
#include <cstring>

#include "elf_sections.h"
#include "text.h"

namespace {

// Notes are small; more than this in one note section is not a real one.
constexpr std::uint64_t maximumNotesSize = std::uint64_t{1} << 20;

// The bytes of merged ranges, each read once, handed out by the areas
// they cover, with a mark per byte of whether it was visited.
class ReadOnce {
 public:
  ReadOnce(const ElfFile& file, const std::vector<Area>& ranges, const std::string& what) {
    for (const auto& range : ranges) {
      parts_.push_back({range.offset, file.bytes(range.offset, range.size, what),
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

// The notes of one area, their headers converted by libelf. (gelf_getnote
// wants data of libelf's own, which these bytes, read once for all the
// areas, are not.) A note parsed before ends the search, as the notes
// from there on have been searched.
std::string buildIdIn(const ElfFile& file, const Area& area, ReadOnce& bytes) {
  const std::string_view raw = bytes.at(area);
  std::vector<char> notes(raw.begin(), raw.end());
  Elf_Data data{};
  data.d_buf = notes.data();
  data.d_size = notes.size();
  data.d_type = ELF_T_NHDR;
  data.d_version = EV_CURRENT;
  const Elf_Data from = data;
  if (gelf_xlatetom(file.elf(), &data, &from, file.header().e_ident[EI_DATA]) == nullptr) return {};
  const std::string_view converted(notes.data(), notes.size());
  const auto aligned = [](std::uint64_t length) { return (length + 3) & ~std::uint64_t{3}; };
  std::uint64_t at = 0;
  while (converted.size() - at >= sizeof(Elf32_Nhdr)) {
    if (!bytes.firstVisit(area.offset + at)) return {};
    Elf32_Nhdr note{};  // the same in both classes
    std::memcpy(&note, converted.data() + at, sizeof note);
    at += sizeof note;
    if (note.n_namesz > converted.size() - at) return {};
    const std::string_view name = converted.substr(at, note.n_namesz);
    at += std::min<std::uint64_t>(aligned(note.n_namesz), converted.size() - at);
    if (note.n_descsz > converted.size() - at) return {};
    const std::string_view desc = converted.substr(at, note.n_descsz);
    at += std::min<std::uint64_t>(aligned(note.n_descsz), converted.size() - at);
    if (note.n_type == NT_GNU_BUILD_ID && name == std::string_view("GNU\0", 4) && !desc.empty()) {
      std::string hex;
      for (const char byte : desc) appendHex(hex, static_cast<unsigned char>(byte));
      return hex;
    }
  }
  return {};
}

}  // namespace

std::string readBuildId(const ElfFile& file) {
  std::vector<Area> areas;
  for (const auto& section : file.sections()) {
    if (section.sh_type == SHT_NOTE) areas.push_back({section.sh_offset, section.sh_size});
  }
  for (const auto& segment : file.segments()) {
    if (segment.p_type == PT_NOTE) areas.push_back({segment.p_offset, segment.p_filesz});
  }
  areas.erase(std::remove_if(areas.begin(), areas.end(),
                             [&](const Area& area) {
                               return area.size == 0 || area.size > maximumNotesSize ||
                                      !file.contains(area.offset, area.size);
                             }),
              areas.end());
  ReadOnce bytes(file, merged(areas), "a note section");
  std::stable_sort(areas.begin(), areas.end(),
                   [](const Area& left, const Area& right) { return left.end() > right.end(); });
  for (const auto& area : areas) {
    std::string id = buildIdIn(file, area, bytes);
    if (!id.empty()) return id;
  }
  return {};
}
