// Which of a file's symbols belong to libOrvandel's interface, and which
// std::string a mangled name shows. A name is read by the Itanium C++ ABI's
// grammar, as g++ and clang++ write it, never by demangling it into text:
// the work is one pass over the name's bytes and its nesting is bounded,
// however the name is crafted.
//
//   isInterfaceName("_ZN10SambaArray4sizeEv");             // true
//   stringAbiOf("_ZN10SambaArray3addESs");                 // StringAbi::legacy
//   stringMarksOf("_ZNSt7__cxx1112basic_stringIcSt11...");  // .cxx11
//   stringMarksOf("_ZN4Ssxx3getEv");                       // none: "Ssxx" is an identifier
//   stringMarksOf("_ZTV7Tls_Ssl");                         // none: Tls_Ssl's virtual table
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

// The standard library types a mangled name refers to. A mark counts only
// where the grammar puts a type, a name or a substitution (in the function's
// signature, the template arguments, an expression or literal, a special
// name such as a virtual table, guard variable, thunk or thread-local
// wrapper, the base class of an inheriting constructor, the function that
// encloses a local name), never in an identifier's letters.
struct StringMarks {
  // std::string, std::basic_string or std::list directly in the namespace
  // std (Ss, Sb, St4list), not in std::__cxx11
  bool legacy = false;
  // std::__cxx11 (St7__cxx11) or the [abi:cxx11] tag (B5cxx11); no other tag
  bool cxx11 = false;
  // LLVM's libc++, whose names are in std::__1 (St3__1); an __1 elsewhere is
  // no mark
  bool libcxx = false;
  // libstdc++'s debug mode (-D_GLIBCXX_DEBUG): its containers in
  // std::__debug (St7__debug), its checks in the namespace __gnu_debug
  bool debugMode = false;
};

// The marks of one mangled name (one that starts with _Z); none for any
// other name, and none for a name the grammar does not define (a truncated
// or damaged one, or one nested deeper than any compiler writes). GCC's
// clone suffixes (.cold, .isra.0) are allowed. References to earlier parts
// of the name (S_, T_) add nothing: what they stand for is marked where it
// is written.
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
