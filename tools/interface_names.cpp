// Classifying mangled names by the std::string they show: the library's own
// names, and the marks that MarkParser (mangled_grammar.h) reads out of any name.

#include "interface_names.h"

#include <algorithm>
#include <utility>

#include "mangled_grammar.h"
#include "text.h"

namespace {

// The legacy flavour's names that show no string.
constexpr std::string_view unmarkedLegacyNames[] = {
    "_ZN10SambaArray5beginEv",
    "_ZN10SambaArray3endEv",
    "_ZN10SambaArray8toStringEv",
};

// strip is a free function, so no class prefix finds it and its names are compared whole, one for
// each string type it may take. The libc++ form is not in libraryNames, so readableName gives
// nothing for it.
constexpr std::string_view stripNames[] = {
    "_Z5stripRSs",
    "_Z5stripRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
    "_Z5stripRNSt3__112basic_stringIcNS_11char_traitsIcEENS_9allocatorIcEEEE",
};

// Both flavours' exports (tests/exported-symbols*.txt), as C++ writes them.
constexpr std::pair<std::string_view, std::string_view> libraryNames[] = {
    {"_Z5stripRSs", "strip(std::string&)"},
    {"_Z5stripRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "strip(std::__cxx11::string&)"},
    {"_ZN10SambaArray11removeCharsERSsPKc", "SambaArray::removeChars(std::string&, char const*)"},
    {"_ZN10SambaArray11removeCharsERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPKc",
     "SambaArray::removeChars(std::__cxx11::string&, char const*)"},
    {"_ZN10SambaArray13splitArrayStrESs", "SambaArray::splitArrayStr(std::string)"},
    {"_ZN10SambaArray13splitArrayStrENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::splitArrayStr(std::__cxx11::string)"},
    {"_ZN10SambaArray3addESs", "SambaArray::add(std::string)"},
    {"_ZN10SambaArray3addENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::add(std::__cxx11::string)"},
    {"_ZN10SambaArray6removeESs", "SambaArray::remove(std::string)"},
    {"_ZN10SambaArray6removeENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::remove(std::__cxx11::string)"},
    {"_ZN10SambaArray9isPresentESs", "SambaArray::isPresent(std::string)"},
    {"_ZN10SambaArray9isPresentENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::isPresent(std::__cxx11::string)"},
    {"_ZN10SambaArray5beginEv", "SambaArray::begin()"},
    {"_ZN10SambaArray5beginB5cxx11Ev", "SambaArray::begin[abi:cxx11]()"},
    {"_ZN10SambaArray3endEv", "SambaArray::end()"},
    {"_ZN10SambaArray3endB5cxx11Ev", "SambaArray::end[abi:cxx11]()"},
    {"_ZN10SambaArray8toStringEv", "SambaArray::toString()"},
    {"_ZN10SambaArray8toStringB5cxx11Ev", "SambaArray::toString[abi:cxx11]()"},
    {"_ZN10SambaArray4sizeEv", "SambaArray::size()"},
    {"_ZN10SambaArray7toArrayEv", "SambaArray::toArray()"},
    {"_ZN10SambaArray8chkEmptyEv", "SambaArray::chkEmpty()"},
    {"_ZN10SambaArray8populateEPKc", "SambaArray::populate(char const*)"},
    {"_ZN10SambaArrayC1EPKc", "SambaArray::SambaArray(char const*)"},
    {"_ZN10SambaArrayC2EPKc", "SambaArray::SambaArray(char const*)"},
    {"_ZN10SambaArrayC1Ev", "SambaArray::SambaArray()"},
    {"_ZN10SambaArrayC2Ev", "SambaArray::SambaArray()"},
    {"_ZN10SambaArrayD1Ev", "SambaArray::~SambaArray()"},
    {"_ZN10SambaArrayD2Ev", "SambaArray::~SambaArray()"},
};

}  // namespace

const char* nameOf(StringAbi abi) {
  // There is no default case, so a compiler can warn when an enumerator is added without a name;
  // neutral leaves the switch for the return below.
  switch (abi) {
    case StringAbi::legacy:
      return "legacy";
    case StringAbi::cxx11:
      return "C++11";
    case StringAbi::neutral:
      break;
  }
  return "neutral";
}

StringMarks stringMarksOf(std::string_view mangled) {
  // Anything without the _Z prefix, such as a C function's name, gets no marks and never reaches
  // the parser.
  if (!startsWith(mangled, "_Z")) return {};
  return mangled_grammar::MarkParser(mangled).parse();
}

bool isInterfaceName(std::string_view mangled) {
  // The 10 is the length of the identifier, so a class called SambaArrays, written 11SambaArrays,
  // does not match. The K form covers const members. A name that is only the prefix names no
  // member and is refused by the size test.
  for (const std::string_view prefix : {"_ZN10SambaArray", "_ZNK10SambaArray"}) {
    if (startsWith(mangled, prefix) && mangled.size() > prefix.size()) return true;
  }
  return std::find(std::begin(stripNames), std::end(stripNames), mangled) != std::end(stripNames);
}

StringAbi stringAbiOf(std::string_view mangled) {
  // Looked up before the marks are read, since these names carry none and would come out neutral.
  // The C++11 begin is spelled _ZN10SambaArray5beginB5cxx11Ev, so it misses this table and is
  // recognised by its tag below.
  if (std::find(std::begin(unmarkedLegacyNames), std::end(unmarkedLegacyNames), mangled) !=
      std::end(unmarkedLegacyNames)) {
    return StringAbi::legacy;
  }
  const StringMarks marks = stringMarksOf(mangled);
  // A name with both marks is neutral, as is one with neither, such as _ZN10SambaArray4sizeEv. The
  // libcxx mark is not consulted, so strip in its libc++ form is neutral too.
  if (marks.cxx11 && !marks.legacy) return StringAbi::cxx11;
  if (marks.legacy && !marks.cxx11) return StringAbi::legacy;
  return StringAbi::neutral;
}

std::string_view readableName(std::string_view mangled) {
  // The views returned point at string literals, so they stay valid after the caller's mangled
  // name is gone. The match is exact: a member that the table does not list gives an empty view,
  // even if isInterfaceName accepts it.
  for (const auto& [name, readable] : libraryNames) {
    if (name == mangled) return readable;
  }
  return {};
}
