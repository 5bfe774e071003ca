// Shared by the fuzz targets: an invariant break must stop the run with a
// reason, just as a crash does, so that libFuzzer saves the input.

#ifndef ORVANDEL_FUZZ_CHECK_H
#define ORVANDEL_FUZZ_CHECK_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fuzz {

inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline std::string bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Whether `text` still holds exactly the input's bytes.
inline bool sameBytes(const std::string& text, const std::uint8_t* data, std::size_t size) {
  return text.size() == size && (size == 0 || std::memcmp(text.data(), data, size) == 0);
}

// Where the text's bytes are. Read through a const reference: the non-const
// data() of the legacy flavour's copy-on-write string unshares the buffer.
inline const char* buffer(const std::string& text) { return text.data(); }

// The text up to its first NUL: what a C-string entry point sees of it.
inline std::string cString(const std::string& text) { return std::string(text.c_str()); }

}  // namespace fuzz

#endif  // ORVANDEL_FUZZ_CHECK_H
