// SambaArray's size from DWARF, through elfutils' libdw, per unit, and the
// calls to the library against the units' addresses.

#include "dwarf_sizes.h"

#include <dwarf.h>
#include <elf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "bounded_child.h"
#include "call_sites.h"
#include "interface_names.h"

namespace {

struct ElfEnd {
  void operator()(Elf* elf) const { elf_end(elf); }
};
struct DwarfEnd {
  void operator()(Dwarf* dwarf) const { dwarf_end(dwarf); }
};
struct DwflEnd {
  void operator()(Dwfl* dwfl) const { dwfl_end(dwfl); }
};

// libdw reads an object file's DWARF without its relocations, which on
// x86-64 (RELA) hold even the offsets of its names: libdwfl applies them.
// The DWARF belongs to `owner`.
Dwarf* relocatedDwarf(int descriptor, std::unique_ptr<Dwfl, DwflEnd>& owner, std::string& problem) {
  // No separate debug file: the object's own DWARF is the one wanted, and
  // the standard search could reach a debuginfod server.
  static const Dwfl_Callbacks callbacks = {
      nullptr,
      [](Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
         char**) { return -1; },
      dwfl_offline_section_address, nullptr};
  owner.reset(dwfl_begin(&callbacks));
  const int copy = owner ? ::dup(descriptor) : -1;  // consumed by libdwfl
  Dwfl_Module* module =
      copy < 0 ? nullptr : dwfl_report_offline(owner.get(), "object", "object", copy);
  Dwarf_Addr bias = 0;
  Dwarf* dwarf = module != nullptr && dwfl_report_end(owner.get(), nullptr, nullptr) == 0
                     ? dwfl_module_getdwarf(module, &bias)
                     : nullptr;
  if (dwarf == nullptr) problem = dwfl_errmsg(-1);
  return dwarf;
}

bool isSambaArray(Dwarf_Die* die) {
  const int tag = dwarf_tag(die);
  if (tag != DW_TAG_class_type && tag != DW_TAG_structure_type) return false;
  const char* name = dwarf_diename(die);
  return name != nullptr && std::strcmp(name, "SambaArray") == 0;
}

// What one compile unit records: the code it holds and the sizes of the
// SambaArray it defines, its own or from a unit it imports or refers to.
struct Unit {
  std::set<std::uint64_t> sizes;
};

struct Range {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::size_t unit = 0;
};

class Walker {
 public:
  explicit Walker(Dwarf* dwarf) : dwarf_(dwarf) {}

  // Fills `evidence` with the sizes; false, with its problem set, if the
  // DWARF cannot be read whole.
  bool walk(DwarfEvidence& evidence) {
    Dwarf_CU* unit = nullptr;
    Dwarf_CU* next = nullptr;
    Dwarf_Half version = 0;
    std::uint8_t unitType = 0;
    Dwarf_Die unitDie;
    int result = 0;
    // No split unit asked for: libdw would open the .dwo file the unit names.
    while ((result = dwarf_get_units(dwarf_, unit, &next, &version, &unitType, &unitDie,
                                     nullptr)) == 0) {
      unit = next;
      if (++unitCount_ > maximumDwarfUnits) {
        return fail(evidence, "more than " + std::to_string(maximumDwarfUnits) + " units");
      }
      if (isSplit(unitType, &unitDie)) continue;
      Unit facts;
      if (!definitions(&unitDie, facts.sizes, evidence, false)) return false;
      for (const auto size : facts.sizes) ++evidence.sizes[size];
      if (!definitions(&unitDie, facts.sizes, evidence, true)) return false;
      if (unitType == DW_UT_compile || unitType == 0) {
        if (!imports(&unitDie, facts.sizes, evidence)) return false;
        if (!rangesOf(&unitDie, units_.size(), evidence)) return false;
        units_.push_back(facts);
        ++compileUnits_;
      }
    }
    if (result < 0) return fail(evidence, dwarf_errmsg(-1));
    if (!splitName_.empty()) {
      return fail(evidence, "its DWARF is in split DWARF files (.dwo), which this does not read: " +
                                splitName_);
    }
    return true;
  }

  void cover(const CallSites& sites, DwarfEvidence& evidence) {
    if (!sites.located) {
      evidence.coverage = sites.problem;
      return;
    }
    evidence.callsLocated = true;
    evidence.calls = sites.sites.size();
    if (sites.objectFile) {
      coverObject(sites, evidence);
      return;
    }
    std::sort(ranges_.begin(), ranges_.end(),
              [](const Range& left, const Range& right) { return left.low < right.low; });
    reach_.resize(ranges_.size());
    for (std::size_t index = 0; index < ranges_.size(); ++index) {
      reach_[index] = std::max(ranges_[index].high, index > 0 ? reach_[index - 1] : 0);
    }
    for (const auto& site : sites.sites) {
      bool agree = true;
      const std::set<std::uint64_t>* sizes = sizesAt(site.address, agree);
      if (sizes != nullptr && agree && sizes->size() == 1) {
        ++evidence.callSizes[*sizes->begin()];
        continue;
      }
      if (evidence.uncoveredCalls++ == 0) {
        evidence.coverage =
            "its call of " + shown(site.name) + " at 0x" + hex(site.address) +
            (sizes == nullptr ? " lies in code without DWARF"
             : !agree         ? " lies in units whose DWARF records different sizes"
                              : " lies in a unit whose DWARF does not record SambaArray's size");
      }
    }
    if (evidence.uncoveredCalls > 1) {
      evidence.coverage += " (and " + std::to_string(evidence.uncoveredCalls - 1) + " more)";
    }
  }

 private:
  // The sizes the units that claim the address record; `agree` false if
  // they differ. Null if no unit claims it.
  const std::set<std::uint64_t>* sizesAt(std::uint64_t address, bool& agree) const {
    const std::set<std::uint64_t>* sizes = nullptr;
    auto index = static_cast<std::size_t>(
        std::upper_bound(ranges_.begin(), ranges_.end(), address,
                         [](std::uint64_t at, const Range& range) { return at < range.low; }) -
        ranges_.begin());
    while (index-- > 0 && reach_[index] > address) {
      if (ranges_[index].high <= address) continue;
      const std::set<std::uint64_t>& claimed = units_[ranges_[index].unit].sizes;
      agree = agree && (sizes == nullptr || *sizes == claimed);
      sizes = &claimed;
    }
    return sizes;
  }

  static std::string shown(const std::string& name) {
    const std::string_view readable = readableName(name);
    return readable.empty() ? name : std::string(readable);
  }

  static std::string hex(std::uint64_t value) {
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
  }

  static std::string countOf(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
  }

  static bool fail(DwarfEvidence& evidence, const std::string& problem) {
    evidence.problem = problem;
    return false;
  }

  // An object file's code is located by section, which DWARF's unrelocated
  // addresses do not tell: its one compile unit covers its code only where
  // it was compiled from one source file, not linked from several (ld -r).
  void coverObject(const CallSites& sites, DwarfEvidence& evidence) const {
    const bool one = compileUnits_ == 1 && sites.sourceFiles <= 1 && units_[0].sizes.size() == 1;
    if (one) {
      evidence.callSizes[*units_[0].sizes.begin()] += sites.sites.size();
      return;
    }
    evidence.uncoveredCalls = sites.sites.size();
    evidence.coverage = "its calls lie in an object file of " +
                        countOf(sites.sourceFiles, "source file") + " and " +
                        countOf(compileUnits_, "compile unit") +
                        " with DWARF: which of them calls the library is not known";
  }

  bool isSplit(std::uint8_t unitType, Dwarf_Die* unitDie) {
    Dwarf_Attribute attribute;
    Dwarf_Attribute* name = dwarf_attr(unitDie, DW_AT_dwo_name, &attribute);
    if (name == nullptr) name = dwarf_attr(unitDie, DW_AT_GNU_dwo_name, &attribute);
    if (unitType != DW_UT_skeleton && name == nullptr) return false;
    if (splitName_.empty()) {
      const char* text = name != nullptr ? dwarf_formstring(name) : nullptr;
      splitName_ = text != nullptr ? text : "a skeleton unit";
    }
    return true;
  }

  bool counted(DwarfEvidence& evidence) {
    if (++entries_ <= maximumDwarfEntries) return true;
    return fail(evidence, "more than " + std::to_string(maximumDwarfEntries) + " entries");
  }

  // The class is at namespace scope: a child of its unit's DIE. Only a
  // definition records the size; a declaration that names its type unit
  // (DWARF 4's DW_AT_signature) stands for it in the unit, but the type
  // unit is the one counted as defining it.
  bool definitions(Dwarf_Die* unitDie, std::set<std::uint64_t>& sizes, DwarfEvidence& evidence,
                   bool signatures) {
    Dwarf_Die child;
    if (dwarf_child(unitDie, &child) != 0) return true;
    int sibling = 0;
    do {
      if (!counted(evidence)) return false;
      Dwarf_Die definition = child;
      if ((dwarf_hasattr(&child, DW_AT_declaration) != 0) != signatures) continue;
      // clang++'s stub for a type in a type unit has no name of its own.
      if (signatures) {
        Dwarf_Attribute attribute;
        if (dwarf_attr(&child, DW_AT_signature, &attribute) == nullptr ||
            dwarf_formref_die(&attribute, &definition) == nullptr) {
          continue;
        }
      }
      if (!isSambaArray(&definition) || dwarf_hasattr(&definition, DW_AT_declaration) != 0) {
        continue;
      }
      const int size = dwarf_bytesize(&definition);
      if (size >= 0) sizes.insert(static_cast<std::uint64_t>(size));
    } while ((sibling = dwarf_siblingof(&child, &child)) == 0);
    if (sibling < 0) return fail(evidence, dwarf_errmsg(-1));
    return true;
  }

  // What the partial units it imports define (dwz): for the unit, not
  // counted again in the file's sizes.
  bool imports(Dwarf_Die* unitDie, std::set<std::uint64_t>& sizes, DwarfEvidence& evidence) {
    Dwarf_Die child;
    if (dwarf_child(unitDie, &child) != 0) return true;
    do {
      if (!counted(evidence)) return false;
      if (dwarf_tag(&child) != DW_TAG_imported_unit) continue;
      Dwarf_Attribute attribute;
      Dwarf_Die imported;
      if (dwarf_attr(&child, DW_AT_import, &attribute) == nullptr ||
          dwarf_formref_die(&attribute, &imported) == nullptr) {
        continue;
      }
      if (!definitions(&imported, sizes, evidence, false)) return false;
    } while (dwarf_siblingof(&child, &child) == 0);
    return true;
  }

  bool rangesOf(Dwarf_Die* unitDie, std::size_t unit, DwarfEvidence& evidence) {
    Dwarf_Addr base = 0;
    Dwarf_Addr start = 0;
    Dwarf_Addr end = 0;
    std::ptrdiff_t offset = 0;
    while ((offset = dwarf_ranges(unitDie, offset, &base, &start, &end)) > 0) {
      if (ranges_.size() >= maximumDwarfRanges) {
        return fail(evidence,
                    "more than " + std::to_string(maximumDwarfRanges) + " address ranges");
      }
      if (end > start) ranges_.push_back({start, end, unit});
    }
    return true;
  }

  Dwarf* dwarf_;
  std::size_t unitCount_ = 0;
  std::size_t compileUnits_ = 0;
  std::size_t entries_ = 0;
  std::string splitName_;
  std::vector<Unit> units_;
  std::vector<Range> ranges_;
  std::vector<std::uint64_t> reach_;  // the highest end of the ranges up to each
};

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

void readInThisProcess(int dwarfDescriptor, int codeDescriptor,
                       const std::set<std::string>& usedNames, DwarfEvidence& evidence) {
  elf_version(EV_CURRENT);
  // ELF_C_READ reads each section when it is asked for; the _MMAP commands
  // would map the whole file into a 32-bit process.
  const std::unique_ptr<Elf, ElfEnd> elf(elf_begin(dwarfDescriptor, ELF_C_READ, nullptr));
  if (!elf) {
    evidence.problem = elf_errmsg(-1);
    return;
  }
  evidence.problem = undecompressable(elf.get());
  if (!evidence.problem.empty()) return;
  GElf_Ehdr header;
  const bool objectFile = gelf_getehdr(elf.get(), &header) != nullptr && header.e_type == ET_REL;
  std::unique_ptr<Dwfl, DwflEnd> relocations;
  std::unique_ptr<Dwarf, DwarfEnd> own;
  Dwarf* dwarf = nullptr;
  if (objectFile) {
    dwarf = relocatedDwarf(dwarfDescriptor, relocations, evidence.problem);
  } else {
    own.reset(dwarf_begin_elf(elf.get(), DWARF_C_READ, nullptr));
    dwarf = own.get();
    if (dwarf == nullptr) evidence.problem = dwarf_errmsg(-1);
  }
  if (dwarf == nullptr) return;
  Walker walker(dwarf);
  if (!walker.walk(evidence)) return;
  if (!usedNames.empty()) walker.cover(findCallSites(codeDescriptor, usedNames), evidence);
  evidence.state = DwarfEvidence::State::read;
}

// The child's facts, as lines of `key value`; texts as their length, a
// colon and their bytes.
void putText(std::string& out, const char* key, const std::string& text) {
  out += std::string(key) + " " + std::to_string(text.size()) + ":" + text + "\n";
}

void putSizes(std::string& out, const char* key,
              const std::map<std::uint64_t, std::size_t>& sizes) {
  for (const auto& [size, count] : sizes) {
    out += std::string(key) + " " + std::to_string(size) + " " + std::to_string(count) + "\n";
  }
}

std::string serialized(const DwarfEvidence& evidence) {
  std::string out;
  out += "read " + std::to_string(evidence.state == DwarfEvidence::State::read ? 1 : 0) + "\n";
  putText(out, "problem", evidence.problem);
  putSizes(out, "size", evidence.sizes);
  out += "located " + std::to_string(evidence.callsLocated ? 1 : 0) + "\n";
  out += "calls " + std::to_string(evidence.calls) + "\n";
  out += "uncovered " + std::to_string(evidence.uncoveredCalls) + "\n";
  putSizes(out, "call-size", evidence.callSizes);
  putText(out, "coverage", evidence.coverage);
  out += "end\n";
  return out;
}

bool parseText(std::istringstream& in, std::size_t most, std::string& value) {
  std::size_t length = 0;
  char colon = 0;
  in >> length >> colon;
  if (!in || colon != ':' || length > most) return false;
  value.assign(length, '\0');
  in.read(value.data(), static_cast<std::streamsize>(length));
  return static_cast<bool>(in);
}

bool parseNumbers(std::istringstream& in, const std::string& key, DwarfEvidence& evidence) {
  std::uint64_t first = 0;
  in >> first;
  if (key == "size" || key == "call-size") {
    std::size_t count = 0;
    in >> count;
    (key == "size" ? evidence.sizes : evidence.callSizes)[first] = count;
  } else if (key == "read") {
    evidence.state = first != 0 ? DwarfEvidence::State::read : DwarfEvidence::State::unreadable;
  } else if (key == "located") {
    evidence.callsLocated = first != 0;
  } else if (key == "calls") {
    evidence.calls = first;
  } else if (key == "uncovered") {
    evidence.uncoveredCalls = first;
  } else {
    return false;
  }
  return static_cast<bool>(in);
}

bool parse(const std::string& text, DwarfEvidence& evidence) {
  std::istringstream in(text);
  std::string key;
  while (in >> key) {
    if (key == "end") return true;
    bool parsed = false;
    if (key == "problem") {
      parsed = parseText(in, text.size(), evidence.problem);
    } else if (key == "coverage") {
      parsed = parseText(in, text.size(), evidence.coverage);
    } else {
      parsed = parseNumbers(in, key, evidence);
    }
    if (!parsed) return false;
  }
  return false;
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
        readInThisProcess(dwarfFile.descriptor(), codeFile.descriptor(), usedNames, found);
        return serialized(found);
      },
      {maximumReaderMemory, maximumReaderSeconds});
  DwarfEvidence found;
  found.source = source;
  found.state = DwarfEvidence::State::unreadable;
  if (!child.finished) {
    found.problem = child.problem;
  } else if (!parse(child.output, found)) {
    found = DwarfEvidence{};
    found.source = source;
    found.state = DwarfEvidence::State::unreadable;
    found.problem = "the reader's answer is incomplete";
  }
  return found;
}
