// The two edits of a caller's text that never touch an object: trimming
// blanks (strip) and erasing a pattern (removeChars).
//
// Both look at the text through a const reference first and change it only
// when there is something to change. A text that needs no change is then
// never touched, and with the legacy flavour's copy-on-write string the one
// allocation that a change of a shared text needs happens in a call that
// reports failure by throwing, before any byte has moved.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "orvandel/SambaArray.h"
#include "text.h"

void strip(std::string& text) {
  const std::string& given = text;
  const char* const data = given.data();
  const char* first = data;
  const char* last = data + given.size();
  orvandel::trimBlanks(first, last);
  const auto keepFrom = static_cast<std::size_t>(first - data);
  const auto keepTo = static_cast<std::size_t>(last - data);
  // The first erase is the only one that may allocate; if it throws, the text
  // is as it was. Cutting the tail first leaves less to move for the second.
  if (keepTo != given.size()) text.erase(keepTo);
  if (keepFrom != 0) text.erase(0, keepFrom);
}

namespace {

// A one-byte pattern: every byte equal to it goes. memchr jumps to the next
// one; from there the bytes go eight at a time, each stored and the write
// position advanced unless it is the pattern, without a branch, until eight
// pass with none (bench/README.md, removeChars). Returns the kept length.
std::size_t removeByte(char* data, std::size_t length, char byte, std::size_t scan) {
  constexpr std::size_t kBlock = 8;
  std::size_t write = scan;
  while (scan < length) {
    const void* found = std::memchr(data + scan, byte, length - scan);
    if (found == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    if (write != scan) std::memmove(data + write, data + scan, at - scan);
    write += at - scan;
    scan = at + 1;  // the byte found is erased
    for (bool erased = true; erased && scan + kBlock <= length; scan += kBlock) {
      const std::size_t blockStart = write;
#pragma GCC unroll 8
      for (std::size_t i = 0; i < kBlock; ++i) {
        data[write] = data[scan + i];
        write += data[scan + i] != byte ? 1 : 0;
      }
      erased = write != blockStart + kBlock;
    }
  }
  std::memmove(data + write, data + scan, length - scan);
  return write + length - scan;
}

}  // namespace

// Erases the first character of every occurrence of `pattern` in the text as
// given. Kept bytes move down in one pass; matching only reads bytes at or
// after the scan position, which the move has not overwritten yet. That is
// exactly what erasing one character and searching again from the same
// place finds, without its quadratic cost.
//
// A one-byte pattern goes to removeByte. Longer ones take two speeds,
// because neither alone is good on every text: memchr and memmove win where
// first bytes are rare, a byte loop where they are dense (bench/README.md,
// removeChars). So the loop below goes byte by byte while first bytes keep
// turning up, and jumps once kStretch bytes have passed without one.
void SambaArray::removeChars(std::string& text, const char* pattern) {
  if (pattern == nullptr || *pattern == '\0') return;
  const std::size_t patternLength = std::strlen(pattern);
  const std::size_t length = text.size();
  const std::size_t firstMatch =
      static_cast<const std::string&>(text).find(pattern, 0, patternLength);
  if (firstMatch == std::string::npos) return;

  // Non-const operator[], not data(): unsharing a shared buffer may throw
  // here, leaving the text as it was; the noexcept data() could not.
  char* const data = &text[0];  // NOLINT(readability-container-data-pointer)
  if (patternLength == 1) {
    text.resize(removeByte(data, length, pattern[0], firstMatch));
    return;
  }
  constexpr std::size_t kStretch = 8;
  const char first = pattern[0];
  const std::size_t stop = length - patternLength + 1;  // matches begin below
  std::size_t scan = firstMatch;
  std::size_t write = firstMatch;
  while (scan < stop) {
    const void* candidate = std::memchr(data + scan, first, stop - scan);
    const std::size_t at =
        candidate != nullptr ? static_cast<std::size_t>(static_cast<const char*>(candidate) - data)
                             : stop;
    if (write != scan) std::memmove(data + write, data + scan, at - scan);
    write += at - scan;
    scan = at;

    // Compared inline: a memcmp call per candidate would cost more than
    // the two or three bytes it compares.
    std::size_t stretchEnd = std::min(scan + kStretch, stop);
    while (scan < stretchEnd) {
      const char byte = data[scan];
      if (byte == first) {
        stretchEnd = std::min(scan + kStretch, stop);
        std::size_t matched = 1;
        while (matched < patternLength && data[scan + matched] == pattern[matched]) ++matched;
        if (matched == patternLength) {
          ++scan;  // erased: not copied down
          continue;
        }
      }
      data[write++] = byte;
      ++scan;
    }
  }
  std::memmove(data + write, data + scan, length - scan);
  text.resize(write + length - scan);
}
