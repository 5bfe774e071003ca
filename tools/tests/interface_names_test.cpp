// Which names are the library's, and of which string ABI: a table of names,
// then the committed lists of both flavours' exports.
// usage: compat_interface_names_test EXPORTS-CXX11 EXPORTS-LEGACY

#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "interface_names.h"

namespace {

int& failures() {
  static int count = 0;
  return count;
}

void expect(bool condition, const std::string& what) {
  if (!condition) {
    std::cout << "FAIL: " << what << '\n';
    ++failures();
  }
}

struct NameCase {
  const char* mangled;
  bool interface;
  StringAbi abi;
  const char* demangled;
};

// Names a caller may hold: the library's, ones it lacks, and others'.
const NameCase nameCases[] = {
    {"_ZN10SambaArray4sizeEv", true, StringAbi::neutral, "SambaArray::size()"},
    {"_ZN10SambaArrayC1EPKc", true, StringAbi::neutral, "SambaArray::SambaArray(char const*)"},
    {"_ZN10SambaArray5beginEv", true, StringAbi::legacy, "SambaArray::begin()"},
    {"_ZN10SambaArray5beginB5cxx11Ev", true, StringAbi::cxx11, "SambaArray::begin[abi:cxx11]()"},
    {"_ZN10SambaArray8toStringEv", true, StringAbi::legacy, "SambaArray::toString()"},
    {"_ZN10SambaArray3addESs", true, StringAbi::legacy, "SambaArray::add(std::string)"},
    {"_ZN10SambaArray3addENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", true,
     StringAbi::cxx11,
     "SambaArray::add(std::__cxx11::basic_string<char, std::char_traits<char>, "
     "std::allocator<char> >)"},
    {"_Z5stripRSs", true, StringAbi::legacy, "strip(std::string&)"},
    // Members the library does not have: classified by what they mention.
    {"_ZN10SambaArray4sortEv", true, StringAbi::neutral, "SambaArray::sort()"},
    {"_ZN10SambaArray4joinERKSt4listISsSaISsEE", true, StringAbi::legacy,
     "SambaArray::join(std::list<std::string, std::allocator<std::string> > const&)"},
    {"_ZN10SambaArray3addEPKwRKSbIwSt11char_traitsIwESaIwEE", true, StringAbi::legacy,
     "SambaArray::add(wchar_t const*, std::basic_string<wchar_t, std::char_traits<wchar_t>, "
     "std::allocator<wchar_t> > const&)"},
    {"_ZN10SambaArray4joinERKNSt7__cxx114listIiSaIiEEE", true, StringAbi::cxx11,
     "SambaArray::join(std::__cxx11::list<int, std::allocator<int> > const&)"},
    // Not the library's, although alike.
    {"_ZN11SambaArrays4sizeEv", false, StringAbi::neutral, "SambaArrays::size()"},
    {"_ZN5Samba5ArrayC1Ev", false, StringAbi::neutral, "Samba::Array::Array()"},
    {"_Z6strip2RSs", false, StringAbi::legacy, "strip2(std::string&)"},
    {"strip", false, StringAbi::neutral, "strip"},
    {"_ZN10SambaArray", true, StringAbi::neutral, "_ZN10SambaArray"},  // does not demangle
};

void checkNames() {
  for (const auto& row : nameCases) {
    const std::string name = row.mangled;
    expect(isInterfaceName(name) == row.interface, name + ": interface or not");
    expect(stringAbiOf(name) == row.abi,
           name + ": string ABI " + nameOf(stringAbiOf(name)) + ", expected " + nameOf(row.abi));
    expect(demangle(name) == row.demangled, name + ": demangled as " + demangle(name));
  }
}

std::set<std::string> linesOf(const char* path) {
  std::ifstream in(path);
  expect(static_cast<bool>(in), std::string("cannot read ") + path);
  std::set<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// Every export is the library's and of its flavour's ABI or neutral; the
// neutral ones are the same in both flavours, and the others differ.
void checkExportLists(const char* cxx11Path, const char* legacyPath) {
  const struct {
    std::set<std::string> names;
    StringAbi abi;
  } flavours[] = {{linesOf(cxx11Path), StringAbi::cxx11}, {linesOf(legacyPath), StringAbi::legacy}};
  std::set<std::string> neutral[2];
  for (int index = 0; index < 2; ++index) {
    const auto& flavour = flavours[index];
    expect(flavour.names.size() == 19, "19 exports in each flavour");
    for (const auto& name : flavour.names) {
      const StringAbi abi = stringAbiOf(name);
      expect(isInterfaceName(name), name + ": an export not taken for the library's");
      expect(abi == flavour.abi || abi == StringAbi::neutral,
             name + ": " + nameOf(abi) + " in the " + nameOf(flavour.abi) + " flavour");
      if (abi == StringAbi::neutral) neutral[index].insert(name);
    }
  }
  expect(neutral[0] == neutral[1], "the same neutral names in both flavours");
  expect(neutral[0].size() == 10, "10 neutral names");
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
