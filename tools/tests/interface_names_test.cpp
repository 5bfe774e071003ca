// Which names are the library's, and which string they show: a table of
// names, then the committed lists of both flavours' exports.
// usage: compat_interface_names_test EXPORTS-CXX11 EXPORTS-LEGACY

#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "expect.h"
#include "interface_names.h"

namespace {

struct NameCase {
  const char* mangled;
  bool interface;
  StringAbi abi;
  bool libcxx;
};

// Names a caller may hold: the library's, ones it lacks, and others'.
const NameCase nameCases[] = {
    {"_ZN10SambaArray4sizeEv", true, StringAbi::neutral, false},
    {"_ZN10SambaArrayC1EPKc", true, StringAbi::neutral, false},
    {"_ZN10SambaArray5beginEv", true, StringAbi::legacy, false},
    {"_ZN10SambaArray5beginB5cxx11Ev", true, StringAbi::cxx11, false},
    {"_ZN10SambaArray8toStringEv", true, StringAbi::legacy, false},
    {"_ZN10SambaArray3addESs", true, StringAbi::legacy, false},
    {"_ZN10SambaArray3addENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", true,
     StringAbi::cxx11, false},
    {"_Z5stripRSs", true, StringAbi::legacy, false},
    {"_Z5stripRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", true, StringAbi::cxx11,
     false},
    {"_Z5stripRNSt3__112basic_stringIcNS_11char_traitsIcEENS_9allocatorIcEEEE", true,
     StringAbi::neutral, true},
    // Members the library does not have: classified by what they show.
    {"_ZN10SambaArray4sortEv", true, StringAbi::neutral, false},
    {"_ZNK10SambaArray4sizeEv", true, StringAbi::neutral, false},
    {"_ZN10SambaArray4joinERKSt4listISsSaISsEE", true, StringAbi::legacy, false},
    {"_ZN10SambaArray3addEPKwRKSbIwSt11char_traitsIwESaIwEE", true, StringAbi::legacy, false},
    {"_ZN10SambaArray4joinERKNSt7__cxx114listIiSaIiEEE", true, StringAbi::cxx11, false},
    {"_ZN10SambaArray4joinERKSt4listIiSaIiEE", true, StringAbi::legacy, false},
    // Not the library's, although alike: another strip, another class.
    {"_Z5stripPc", false, StringAbi::neutral, false},
    {"_Z6strip2RSs", false, StringAbi::legacy, false},
    {"_ZN11SambaArrays4sizeEv", false, StringAbi::neutral, false},
    {"_ZN5Samba5ArrayC1Ev", false, StringAbi::neutral, false},
    {"_ZN10SambaArray", false, StringAbi::neutral, false},
    {"strip", false, StringAbi::neutral, false},
    // The standard library's own names, as callers refer to them.
    {"_ZNSs4_Rep20_S_empty_rep_storageE", false, StringAbi::legacy, false},
    {"_ZNKSs4sizeEv", false, StringAbi::legacy, false},
    {"_ZNSbIwSt11char_traitsIwESaIwEE4swapERS2_", false, StringAbi::legacy, false},
    {"_ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9_M_createERjj", false, StringAbi::cxx11,
     false},
    {"_ZNKSt6locale4nameB5cxx11Ev", false, StringAbi::cxx11, false},
    {"_ZNSt7__cxx1110_List_baseIiSaIiEE8_M_clearEv", false, StringAbi::cxx11, false},
    {"_ZNSt10_List_node_base7_M_hookEPS_", false, StringAbi::neutral, false},
    {"_ZN3foo4listEv", false, StringAbi::neutral, false},
    {"_ZNSt3__112basic_stringIcNS_11char_traitsIcEENS_9allocatorIcEEED1Ev", false,
     StringAbi::neutral, true},
    // Identifiers, numbers and substitutions that hold the letters of a
    // mark without being one.
    {"_ZN4Ssxx3getEv", false, StringAbi::neutral, false},
    {"_ZN7B5cxx114takeEv", false, StringAbi::neutral, false},
    {"_ZN3fooILi5EE7__cxx11Ev", false, StringAbi::neutral, false},
    {"_ZN3foo3barES0_S1_", false, StringAbi::neutral, false},
    {"_Z3fooIJSsEEvDpT_", false, StringAbi::legacy, false},
    {"_ZN3foo3barESs.cold", false, StringAbi::legacy, false},
    {"_ZN3foo7__cxx113getEv", false, StringAbi::neutral, false},
    {"_ZN3std7__cxx113getEv", false, StringAbi::neutral, false},
    {"_ZNSt7__cxx11", false, StringAbi::cxx11, false},
    {"_ZNSt9999999999", false, StringAbi::neutral, false},
    {"Ss", false, StringAbi::neutral, false},
};

void checkNames() {
  for (const auto& row : nameCases) {
    const std::string name = row.mangled;
    expect(isInterfaceName(name) == row.interface, name + ": interface or not");
    expect(stringAbiOf(name) == row.abi,
           name + ": string ABI " + nameOf(stringAbiOf(name)) + ", expected " + nameOf(row.abi));
    expect(stringMarksOf(name).libcxx == row.libcxx, name + ": libc++ or not");
  }
}

std::set<std::string> linesOf(const char* path) {
  std::ifstream in(path);
  expect(static_cast<bool>(in), std::string("cannot read ") + path);
  std::set<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// Every export is the library's, of its flavour's ABI or neutral, and shown
// readable; the neutral ones are the same in both flavours.
void checkExportLists(const char* cxx11Path, const char* legacyPath) {
  const struct {
    std::set<std::string> names;
    StringAbi abi;
  } flavours[] = {{linesOf(cxx11Path), StringAbi::cxx11}, {linesOf(legacyPath), StringAbi::legacy}};
  std::set<std::string> neutral[2];
  for (int index = 0; index < 2; ++index) {
    const auto& flavour = flavours[index];
    for (const auto& name : flavour.names) {
      const StringAbi abi = stringAbiOf(name);
      expect(isInterfaceName(name), name + ": an export not taken for the library's");
      expect(!readableName(name).empty(), name + ": an export without its readable name");
      expect(abi == flavour.abi || abi == StringAbi::neutral,
             name + ": " + nameOf(abi) + " in the " + nameOf(flavour.abi) + " flavour");
      if (abi == StringAbi::neutral) neutral[index].insert(name);
    }
  }
  expect(neutral[0] == neutral[1], "the same neutral names in both flavours");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: compat_interface_names_test EXPORTS-CXX11 EXPORTS-LEGACY\n";
    return 2;
  }
  checkNames();
  checkExportLists(argv[1], argv[2]);
  std::cout << (failures() == 0 ? "all names classified as expected\n" : "");
  return failures() == 0 ? 0 : 1;
}
