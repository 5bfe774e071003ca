// Byte-level helpers shared by the list, the parser and the edits.
//
// Texts are only ever read through const references here: with g++'s old
// copy-on-write string, any non-const access to a string that shares its
// buffer (and a by-value parameter shares the caller's) would copy it, which
// allocates; and the non-const data() is noexcept, so a failed copy there
// would end the process.

#ifndef ORVANDEL_SRC_TEXT_H
#define ORVANDEL_SRC_TEXT_H

#include <cstddef>
#include <cstring>
#include <string>

namespace orvandel {

constexpr char kBlank = ' ';
constexpr char kSeparator = ',';

// Moves `first` past the leading and `last` before the trailing blanks of
// [first, last). Blanks only: both end up at the same place.
inline void trimBlanks(const char*& first, const char*& last) {
  while (first != last && *first == kBlank) ++first;
  while (last != first && last[-1] == kBlank) --last;
}

// Equal length and equal bytes: no folding, no trimming, NUL is a byte.
// The first bytes are tested in line before memcmp compares them all: most
// texts of the same length differ there, and a call costs more than the
// test (bench/README.md, isPresent). An empty text's first byte is its
// terminating NUL, which the const operator[] may read.
// Adds `more` to `total`; false, with `total` of no use, where the sum does
// not fit in std::size_t. Lengths summed over many elements are added this
// way: with the legacy flavour's shared buffers their sum can pass SIZE_MAX.
inline bool addLength(std::size_t& total, std::size_t more) {
  return !__builtin_add_overflow(total, more, &total);
}

inline bool sameBytes(const std::string& left, const std::string& right) {
  const std::size_t length = right.size();
  return left.size() == length && left[0] == right[0] &&
         std::memcmp(left.data(), right.data(), length) == 0;
}

}  // namespace orvandel

#endif  // ORVANDEL_SRC_TEXT_H
