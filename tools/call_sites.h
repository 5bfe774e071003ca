// Where a file's code refers to the library's names: in a program or shared
// object, which keeps no relocations for its calls, every place whose bytes
// reach the PLT entry of one of them; in an object file, its relocations.
// The places are a superset of the calls: a run of bytes that happens to
// look like a reference is counted too, which can only make the DWARF that
// must cover them cover less.
//
//   CallSites sites = findCallSites(file, {"_ZN10SambaArray4sizeEv"});
//   sites.located;          // true: every way the code reaches the names was searched
//   sites.sites[0].address; // 0x1234: the call's address (an object file: its section offset)

#ifndef ORVANDEL_TOOLS_CALL_SITES_H
#define ORVANDEL_TOOLS_CALL_SITES_H

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "elf_symbols.h"

struct CallSite {
  std::uint64_t address = 0;
  std::string name;  // the library's name it refers to
};

struct CallSites {
  // false: the code reaches a name otherwise than through its PLT entry (its
  // address is taken, -fno-plt, text relocations), or the file holds no
  // code; problem says which.
  bool located = false;
  std::string problem;
  bool objectFile = false;      // ET_REL: sites are offsets in their sections
  std::size_t sourceFiles = 0;  // an object file's STT_FILE symbols: one per source compiled
  std::vector<CallSite> sites;
};

// More references than this are not kept: the calls are then not located.
constexpr std::size_t maximumCallSites = std::size_t{1} << 20;

// Code sections larger than this in all are not searched.
constexpr std::uint64_t maximumCodeBytes = std::uint64_t{512} << 20;

// Reads the file through its libelf handle (OpenFile::elf), and its code
// in blocks through its descriptor; never ends the handle.
CallSites findCallSites(const OpenFile& file, const std::set<std::string>& names);

#endif  // ORVANDEL_TOOLS_CALL_SITES_H
