// Classifying the names of libOrvandel's interface by string ABI.

#include "interface_names.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The legacy flavour's names that differ from the C++11 flavour's. Three of
// them (begin, end, toString) show no string at all: only their return type
// differs, which a function's mangled name leaves out, and the C++11 compiler
// marks it with the [abi:cxx11] tag instead. The list is the library's own
// (tests/exported-symbols-legacy.txt).
constexpr std::string_view legacyNames[] = {
    "_ZN10SambaArray5beginEv",
    "_ZN10SambaArray3endEv",
    "_ZN10SambaArray3addESs",
    "_ZN10SambaArray6removeESs",
    "_ZN10SambaArray9isPresentESs",
    "_ZN10SambaArray13splitArrayStrESs",
    "_ZN10SambaArray8toStringEv",
    "_ZN10SambaArray11removeCharsERSsPKc",
    "_Z5stripRSs",
};

// Types whose layout differs between the two ABIs, as the demangler writes
// them when they are the legacy ones (the C++11 ones are in std::__cxx11).
constexpr std::string_view legacyTypes[] = {"std::string", "std::wstring", "std::basic_string<",
                                            "std::list<"};

bool contains(std::string_view text, std::string_view fragment) {
  return text.find(fragment) != std::string_view::npos;
}

}  // namespace

const char* nameOf(StringAbi abi) {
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

bool isInterfaceName(std::string_view mangled) {
  return mangled.rfind("_ZN10SambaArray", 0) == 0 || mangled.rfind("_Z5strip", 0) == 0;
}

StringAbi stringAbiOf(const std::string& mangled) {
  if (contains(mangled, "St7__cxx11") || contains(mangled, "B5cxx11")) return StringAbi::cxx11;
  if (std::find(std::begin(legacyNames), std::end(legacyNames), mangled) != std::end(legacyNames)) {
    return StringAbi::legacy;
  }
  const std::string readable = demangle(mangled);
  const auto mentions = [&](std::string_view type) { return contains(readable, type); };
  if (std::any_of(std::begin(legacyTypes), std::end(legacyTypes), mentions)) {
    return StringAbi::legacy;
  }
  return StringAbi::neutral;
}

std::string demangle(const std::string& mangled) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get()) : mangled;
}
