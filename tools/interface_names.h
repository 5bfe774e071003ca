// Which of a file's symbols belong to libOrvandel's interface, and which
// std::string a mangled name shows, read from the parts of the name (its
// identifiers, substitutions and ABI tags), never by demangling it: the
// work is one pass over the name's bytes, however it is crafted.
//
//   isInterfaceName("_ZN10SambaArray4sizeEv");             // true
//   stringAbiOf("_ZN10SambaArray3addESs");                 // StringAbi::legacy
//   stringMarksOf("_ZNSt7__cxx1112basic_stringIcSt11...");  // .cxx11
//   stringMarksOf("_ZN4Ssxx3getEv");                       // none: "Ssxx" is an identifier
//   readableName("_ZN10SambaArray3addESs");                // "SambaArray::add(std::string)"

#ifndef ORVANDEL_TOOLS_INTERFACE_NAMES_H
#define ORVANDEL_TOOLS_INTERFACE_NAMES_H

#include <string_view>

enum class StringAbi {
  neutral,  // no std::string of either ABI in it
  legacy,   // g++'s copy-on-write string, before GCC 5 or -D_GLIBCXX_USE_CXX11_ABI=0
  cxx11,    // g++'s default string since GCC 5
};

// "legacy", "C++11" or "neutral".
const char* nameOf(StringAbi abi);

// The standard library types a mangled name refers to.
struct StringMarks {
  bool legacy = false;  // std::string, std::basic_string or std::list outside std::__cxx11
  bool cxx11 = false;   // std::__cxx11 (NSt7__cxx11) or the [abi:cxx11] tag (B5cxx11)
  bool libcxx = false;  // LLVM's libc++, whose names are in std::__1 (NSt3__1)
};

// The marks of one mangled name (one that starts with _Z); none for any
// other name.
StringMarks stringMarksOf(std::string_view mangled);

// SambaArray's members (any of that form, not only the ones the library
// exports: a caller may use one it lacks) and the library's strip, which
// takes a std::string& of either ABI (or, from a libc++ caller, libc++'s).
bool isInterfaceName(std::string_view mangled);

// Of an interface name: C++11 or legacy where its marks say so, and legacy
// for the legacy flavour's begin, end and toString, whose names show no
// string (a function's mangled name leaves out its return type, which the
// C++11 compiler marks with the [abi:cxx11] tag instead).
StringAbi stringAbiOf(std::string_view mangled);

// How C++ writes one of the library's own names; empty for any other name,
// which is shown as it is mangled.
std::string_view readableName(std::string_view mangled);

#endif  // ORVANDEL_TOOLS_INTERFACE_NAMES_H
