// What a file's DWARF says of SambaArray, unit by unit: the sizes each
// compile unit defines or imports, and the addresses it covers, against
// which the calls to the library are then placed. Every unit, entry and
// range counted is bounded (dwarf_sizes.h).
//
//   DwarfWalk walk;
//   if (walk.walk(dwarf, evidence)) walk.cover(findCallSites(file, names), evidence);
//   evidence.sizes;      // {{16, 1}}: one unit defines a 16-byte SambaArray
//   evidence.callSizes;  // {{16, 2}}: both calls lie in such a unit

#ifndef ORVANDEL_TOOLS_DWARF_WALK_H
#define ORVANDEL_TOOLS_DWARF_WALK_H

#include <elfutils/libdw.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "call_sites.h"
#include "verdict.h"

class DwarfWalk {
 public:
  // Fills `evidence` with the sizes of `dwarf`, which it does not end;
  // false, with its problem set, if the DWARF cannot be read whole.
  bool walk(Dwarf* dwarf, DwarfEvidence& evidence);

  // Places each of the sites in the units that claim its address, after a
  // walk that returned true. The DWARF is not read again: it may have been
  // ended.
  void cover(const CallSites& sites, DwarfEvidence& evidence);

 private:
  // What one compile unit records: the sizes of the SambaArray it defines,
  // its own or from a unit it imports or refers to.
  struct Unit {
    std::set<std::uint64_t> sizes;
  };

  struct Range {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::size_t unit = 0;
  };

  const std::set<std::uint64_t>* sizesAt(std::uint64_t address, bool& agree) const;
  void coverObject(const CallSites& sites, DwarfEvidence& evidence) const;
  bool isSplit(std::uint8_t unitType, Dwarf_Die* unitDie);
  bool counted(DwarfEvidence& evidence);
  bool definitions(Dwarf_Die* unitDie, std::set<std::uint64_t>& sizes, DwarfEvidence& evidence,
                   bool signatures);
  bool imports(Dwarf_Die* unitDie, std::set<std::uint64_t>& sizes, DwarfEvidence& evidence);
  bool rangesOf(Dwarf_Die* unitDie, std::size_t unit, DwarfEvidence& evidence);

  std::size_t unitCount_ = 0;
  std::size_t compileUnits_ = 0;
  std::size_t entries_ = 0;
  std::string splitName_;
  std::vector<Unit> units_;
  std::vector<Range> ranges_;
  std::vector<std::uint64_t> reach_;  // the highest end of the ranges up to each
};

#endif  // ORVANDEL_TOOLS_DWARF_WALK_H
