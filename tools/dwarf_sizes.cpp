// SambaArray's size from DWARF, through elfutils' libdw.

#include <dwarf.h>
#include <elf.h>
#include <elfutils/libdw.h>
#include <libelf.h>

#include <cstring>
#include <memory>

#include "caller_facts.h"

namespace {

struct ElfEnd {
  void operator()(Elf* elf) const { elf_end(elf); }
};
struct DwarfEnd {
  void operator()(Dwarf* dwarf) const { dwarf_end(dwarf); }
};

bool isSambaArrayDefinition(Dwarf_Die* die) {
  const int tag = dwarf_tag(die);
  if (tag != DW_TAG_class_type && tag != DW_TAG_structure_type) return false;
  if (dwarf_hasattr(die, DW_AT_declaration) != 0) return false;
  const char* name = dwarf_diename(die);
  return name != nullptr && std::strcmp(name, "SambaArray") == 0;
}

}  // namespace

DwarfEvidence readSambaArraySizes(const OpenFile& file, const ElfContents& contents,
                                  const std::string& source) {
  DwarfEvidence evidence;
  evidence.source = source;
  if (contents.debugBytes > maximumDebugBytes) {
    evidence.state = DwarfEvidence::State::tooLarge;
    evidence.problem = std::to_string(contents.debugBytes >> 20) +
                       " MiB of debug sections, more than the " +
                       std::to_string(maximumDebugBytes >> 20) + " MiB this reads";
    return evidence;
  }
  // libelf keeps a record per section; the reader has already refused a
  // section table larger than the file, and this bounds what is left.
  if (contents.sectionCount >= SHN_LORESERVE) {
    evidence.state = DwarfEvidence::State::unreadable;
    evidence.problem = std::to_string(contents.sectionCount) + " sections, more than this reads";
    return evidence;
  }
  evidence.state = DwarfEvidence::State::unreadable;
  elf_version(EV_CURRENT);
  // ELF_C_READ reads each section when it is asked for; the _MMAP commands
  // would map the whole file into this 32-bit process.
  const std::unique_ptr<Elf, ElfEnd> elf(elf_begin(file.descriptor(), ELF_C_READ, nullptr));
  if (!elf) {
    evidence.problem = elf_errmsg(-1);
    return evidence;
  }
  const std::unique_ptr<Dwarf, DwarfEnd> dwarf(dwarf_begin_elf(elf.get(), DWARF_C_READ, nullptr));
  if (!dwarf) {
    evidence.problem = dwarf_errmsg(-1);
    return evidence;
  }
  // The class is at namespace scope: a child of its unit's DIE, in a
  // compile unit, a partial unit (dwz) or a type unit.
  Dwarf_CU* unit = nullptr;
  Dwarf_CU* next = nullptr;
  Dwarf_Half version = 0;
  std::uint8_t unitType = 0;
  Dwarf_Die unitDie;
  Dwarf_Die subDie;
  int result = 0;
  while ((result = dwarf_get_units(dwarf.get(), unit, &next, &version, &unitType, &unitDie,
                                   &subDie)) == 0) {
    unit = next;
    Dwarf_Die child;
    if (dwarf_child(&unitDie, &child) != 0) continue;
    int sibling = 0;
    do {
      if (isSambaArrayDefinition(&child)) {
        const int size = dwarf_bytesize(&child);
        if (size >= 0) ++evidence.sizes[static_cast<std::uint64_t>(size)];
      }
    } while ((sibling = dwarf_siblingof(&child, &child)) == 0);
    if (sibling < 0) {
      result = -1;
      break;
    }
  }
  if (result < 0) {
    evidence.problem = dwarf_errmsg(-1);
    return evidence;
  }
  evidence.state = DwarfEvidence::State::read;
  return evidence;
}
