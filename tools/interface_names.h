// Which of a file's symbols belong to libOrvandel's interface, and which
// std::string ABI each one was compiled with.
//
//   isInterfaceName("_ZN10SambaArray4sizeEv");   // true
//   stringAbiOf("_ZN10SambaArray3addESs");       // StringAbi::legacy
//   stringAbiOf("_ZN10SambaArray8toStringB5cxx11Ev");  // StringAbi::cxx11
//   demangle("_ZN10SambaArray3addESs");          // "SambaArray::add(std::string)"

#ifndef ORVANDEL_TOOLS_INTERFACE_NAMES_H
#define ORVANDEL_TOOLS_INTERFACE_NAMES_H

#include <string>
#include <string_view>

enum class StringAbi {
  neutral,  // the same name in both flavours: no std::string in it
  legacy,   // g++'s copy-on-write string, before GCC 5 or -D_GLIBCXX_USE_CXX11_ABI=0
  cxx11,    // g++'s default string since GCC 5
};

// "legacy", "C++11" or "neutral".
const char* nameOf(StringAbi abi);

// SambaArray's members and strip, by their mangled names (any name of that
// form, not only the ones the library exports: a caller may use one it lacks).
bool isInterfaceName(std::string_view mangled);

// C++11: the name mentions std::__cxx11 or carries the [abi:cxx11] tag.
// Legacy: one of the legacy flavour's own names, or a name that mentions
// std::string or std::list outside std::__cxx11. Anything else is neutral.
StringAbi stringAbiOf(const std::string& mangled);

// The name as C++ writes it; the mangled name itself if it does not demangle.
std::string demangle(const std::string& mangled);

#endif  // ORVANDEL_TOOLS_INTERFACE_NAMES_H
