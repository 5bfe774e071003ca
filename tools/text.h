// Small text helpers that several parts of the tool share.
//
//   startsWith("libOrvandel.so.0", "libOrvandel.so");  // true
//   appendHex(text, 0x1b);                              // text += "1b"

#ifndef ORVANDEL_TOOLS_TEXT_H
#define ORVANDEL_TOOLS_TEXT_H

#include <string>
#include <string_view>

// The library's soname, as DT_NEEDED and the installed file give it.
constexpr std::string_view libraryFile = "libOrvandel.so.0";

inline bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Two lowercase hex digits of a byte.
inline void appendHex(std::string& text, unsigned char byte) {
  static constexpr char digits[] = "0123456789abcdef";
  text += digits[byte >> 4];
  text += digits[byte & 15];
}

#endif  // ORVANDEL_TOOLS_TEXT_H
