// SambaArray's size from a file's DWARF, read in a child process under
// limits: the DWARF is begun on the file's own libelf handle, and the
// child's answer comes back as text (dwarf_answer.h).

#include "dwarf_sizes.h"

#include <elf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <gelf.h>
#include <libelf.h>

#include <memory>

#include "bounded_child.h"
#include "call_sites.h"
#include "dwarf_answer.h"
#include "dwarf_walk.h"

namespace {

struct DwarfEnd {
  void operator()(Dwarf* dwarf) const { dwarf_end(dwarf); }
};
struct DwflEnd {
  void operator()(Dwfl* dwfl) const { dwfl_end(dwfl); }
};

// libdw reads an object file's DWARF without its relocations, which on
// x86-64 (RELA) hold even the offsets of its names: libdwfl applies them,
// writing into the debug sections' bytes as this process holds them
// (ELF_C_READ: in memory of their own; a read-only mapping would fault).
// The DWARF belongs to `owner`.
Dwarf* relocatedDwarf(Elf* elf, std::unique_ptr<Dwfl, DwflEnd>& owner, std::string& problem) {
  static const Dwfl_Callbacks callbacks = {
      // The module's file is `elf`, handed over as one more reference
      // (elf_begin on a handle counts it), which dwfl_end gives back
      // without ending the handle.
      [](Dwfl_Module*, void** userdata, const char*, Dwarf_Addr, char**, Elf** found) {
        *found = elf_begin(-1, ELF_C_READ, static_cast<Elf*>(*userdata));
        return -1;
      },
      // No separate debug file: the object's own DWARF is the one wanted,
      // and the standard search could reach a debuginfod server.
      [](Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
         char**) { return -1; },
      // Its sections stay at address 0: an object file's calls are located
      // by section, not by the addresses its DWARF gives them.
      [](Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, GElf_Word, const GElf_Shdr*,
         Dwarf_Addr* address) {
        *address = 0;
        return 0;
      },
      nullptr};
  owner.reset(dwfl_begin(&callbacks));
  Dwfl_Module* module = owner ? dwfl_report_module(owner.get(), "object", 0, 1) : nullptr;
  void** userdata = nullptr;
  if (module != nullptr) {
    dwfl_module_info(module, &userdata, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    *userdata = elf;
  }
  Dwarf_Addr bias = 0;
  Dwarf* dwarf = module != nullptr && dwfl_report_end(owner.get(), nullptr, nullptr) == 0
                     ? dwfl_module_getdwarf(module, &bias)
                     : nullptr;
  if (dwarf == nullptr) problem = dwfl_errmsg(-1);
  return dwarf;
}

// A debug section compressed in a way this libelf cannot undo (zstd, before
// elfutils 0.189) would read as a damaged one.
std::string undecompressable(Elf* elf) {
  std::size_t names = 0;
  if (elf_getshdrstrndx(elf, &names) != 0) return {};
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn != nullptr; scn = elf_nextscn(elf, scn)) {
    GElf_Shdr header;
    if (gelf_getshdr(scn, &header) == nullptr || (header.sh_flags & SHF_COMPRESSED) == 0) continue;
    GElf_Chdr compression;
    if (gelf_getchdr(scn, &compression) == nullptr || compression.ch_type == ELFCOMPRESS_ZLIB) {
      continue;
    }
    const char* name = elf_strptr(elf, names, header.sh_name);
    if (elf_compress(scn, 0, 0) >= 0) continue;
    return std::string("its debug section ") + (name != nullptr ? name : "") +
           " is compressed with " +
           (compression.ch_type == 2 ? std::string("zstd")
                                     : "compression type " + std::to_string(compression.ch_type)) +
           ", which the libdw this was built with cannot decompress";
  }
  return {};
}

// Walks the file's DWARF into `walk`, and ends it: its memory is given
// back before the calls are searched.
bool walkDwarf(Elf* elf, DwarfWalk& walk, DwarfEvidence& evidence) {
  GElf_Ehdr header;
  if (gelf_getehdr(elf, &header) != nullptr && header.e_type == ET_REL) {
    std::unique_ptr<Dwfl, DwflEnd> relocations;
    Dwarf* dwarf = relocatedDwarf(elf, relocations, evidence.problem);
    return dwarf != nullptr && walk.walk(dwarf, evidence);
  }
  // dwarf_end leaves the Elf it was begun on.
  const std::unique_ptr<Dwarf, DwarfEnd> dwarf(dwarf_begin_elf(elf, DWARF_C_READ, nullptr));
  if (!dwarf) {
    evidence.problem = dwarf_errmsg(-1);
    return false;
  }
  return walk.walk(dwarf.get(), evidence);
}

// A handle begun here, in the child, is the child's own: the parent's
// file begins its handle again when it needs one. Nothing here ends it.
void readInThisProcess(const OpenFile& dwarfFile, const OpenFile& codeFile,
                       const std::set<std::string>& usedNames, DwarfEvidence& evidence) {
  Elf* elf = dwarfFile.elf();
  if (elf == nullptr) {
    evidence.problem = elf_errmsg(-1);
    return;
  }
  evidence.problem = undecompressable(elf);
  if (!evidence.problem.empty()) return;
  DwarfWalk walk;
  if (!walkDwarf(elf, walk, evidence)) return;
  if (!usedNames.empty()) walk.cover(findCallSites(codeFile, usedNames), evidence);
  evidence.state = DwarfEvidence::State::read;
}

}  // namespace

DwarfEvidence readSambaArraySizes(const OpenFile& dwarfFile, const ElfContents& dwarfContents,
                                  const std::string& source, const OpenFile& codeFile,
                                  const std::set<std::string>& usedNames) {
  DwarfEvidence evidence;
  evidence.source = source;
  if (dwarfContents.debugBytes > maximumDebugBytes) {
    evidence.state = DwarfEvidence::State::tooLarge;
    evidence.problem = std::to_string(dwarfContents.debugBytes >> 20) +
                       " MiB of debug sections, more than the " +
                       std::to_string(maximumDebugBytes >> 20) + " MiB this reads";
    return evidence;
  }
  // libelf keeps a record per section; the reader has already refused a
  // section table larger than the file, and this bounds what is left.
  if (dwarfContents.sectionCount >= SHN_LORESERVE) {
    evidence.state = DwarfEvidence::State::unreadable;
    evidence.problem =
        std::to_string(dwarfContents.sectionCount) + " sections, more than this reads";
    return evidence;
  }
  const ChildResult child = runInChild(
      [&] {
        DwarfEvidence found;
        found.state = DwarfEvidence::State::unreadable;
        readInThisProcess(dwarfFile, codeFile, usedNames, found);
        return dwarfAnswer(found);
      },
      {maximumReaderMemory, maximumReaderSeconds});
  DwarfEvidence found;
  found.source = source;
  found.state = DwarfEvidence::State::unreadable;
  if (!child.finished) {
    found.problem = child.problem;
  } else if (!parseDwarfAnswer(child.output, found)) {
    found = DwarfEvidence{};
    found.source = source;
    found.state = DwarfEvidence::State::unreadable;
    found.problem = "the reader's answer is incomplete";
  }
  return found;
}
