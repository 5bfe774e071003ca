// SambaArray's size from DWARF, through elfutils' libdw, per unit, and the
// calls to the library against the units' addresses.

#include "dwarf_walk.h"

#include <dwarf.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "dwarf_sizes.h"
#include "interface_names.h"

namespace {

bool isSambaArray(Dwarf_Die* die) {
  const int tag = dwarf_tag(die);
  if (tag != DW_TAG_class_type && tag != DW_TAG_structure_type) return false;
  const char* name = dwarf_diename(die);
  return name != nullptr && std::strcmp(name, "SambaArray") == 0;
}

std::string shown(const std::string& name) {
  const std::string_view readable = readableName(name);
  return readable.empty() ? name : std::string(readable);
}

std::string hex(std::uint64_t value) {
  std::ostringstream text;
  text << std::hex << value;
  return text.str();
}

std::string countOf(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

bool fail(DwarfEvidence& evidence, const std::string& problem) {
  evidence.problem = problem;
  return false;
}

}  // namespace

bool DwarfWalk::walk(Dwarf* dwarf, DwarfEvidence& evidence) {
  Dwarf_CU* unit = nullptr;
  Dwarf_CU* next = nullptr;
  Dwarf_Half version = 0;
  std::uint8_t unitType = 0;
  Dwarf_Die unitDie;
  int result = 0;
  // No split unit asked for: libdw would open the .dwo file the unit names.
  while ((result = dwarf_get_units(dwarf, unit, &next, &version, &unitType, &unitDie, nullptr)) ==
         0) {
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

void DwarfWalk::cover(const CallSites& sites, DwarfEvidence& evidence) {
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

// The sizes the units that claim the address record; `agree` false if
// they differ. Null if no unit claims it.
const std::set<std::uint64_t>* DwarfWalk::sizesAt(std::uint64_t address, bool& agree) const {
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

// An object file's code is located by section, which DWARF's unrelocated
// addresses do not tell: its one compile unit covers its code only where
// it was compiled from one source file, not linked from several (ld -r).
void DwarfWalk::coverObject(const CallSites& sites, DwarfEvidence& evidence) const {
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

bool DwarfWalk::isSplit(std::uint8_t unitType, Dwarf_Die* unitDie) {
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

bool DwarfWalk::counted(DwarfEvidence& evidence) {
  if (++entries_ <= maximumDwarfEntries) return true;
  return fail(evidence, "more than " + std::to_string(maximumDwarfEntries) + " entries");
}

// The class is at namespace scope: a child of its unit's DIE. Only a
// definition records the size; a declaration that names its type unit
// (DWARF 4's DW_AT_signature) stands for it in the unit, but the type
// unit is the one counted as defining it.
bool DwarfWalk::definitions(Dwarf_Die* unitDie, std::set<std::uint64_t>& sizes,
                            DwarfEvidence& evidence, bool signatures) {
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
bool DwarfWalk::imports(Dwarf_Die* unitDie, std::set<std::uint64_t>& sizes,
                        DwarfEvidence& evidence) {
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

bool DwarfWalk::rangesOf(Dwarf_Die* unitDie, std::size_t unit, DwarfEvidence& evidence) {
  Dwarf_Addr base = 0;
  Dwarf_Addr start = 0;
  Dwarf_Addr end = 0;
  std::ptrdiff_t offset = 0;
  while ((offset = dwarf_ranges(unitDie, offset, &base, &start, &end)) > 0) {
    if (ranges_.size() >= maximumDwarfRanges) {
      return fail(evidence, "more than " + std::to_string(maximumDwarfRanges) + " address ranges");
    }
    if (end > start) ranges_.push_back({start, end, unit});
  }
  return true;
}
