// Handing the elements out (as one text, as C strings) and erasing a pattern.

#include "orvandel/SambaArray.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

std::string SambaArray::toString() {
  // Sized in advance and filled in place: growing by += would reallocate
  // about log2(length) times. Elements are cut at their first NUL, which is
  // found once here; the copy pass only looks again when some element has one.
  std::size_t length = 1;
  bool someElementHasNul = false;
  for (const std::string& element : elementList) {
    const std::size_t bytes = std::strlen(element.c_str());
    someElementHasNul |= bytes != element.size();
    length += bytes + 2;
  }
  if (!elementList.empty()) length -= 2;  // no separator before the first element

  std::string rendered(length, ' ');
  char* out = rendered.data() + 1;
  bool first = true;
  for (const std::string& element : elementList) {
    if (!first) {
      out[0] = ',';
      out += 2;  // the blank after the comma is already there
    }
    first = false;
    const std::size_t bytes = someElementHasNul ? std::strlen(element.c_str()) : element.size();
    std::memcpy(out, element.data(), bytes);
    out += bytes;
  }
  return rendered;
}

char** SambaArray::toArray() {
  // No overflow: every element costs far more than a pointer's worth of memory.
  const std::size_t count = elementList.size();
  auto** copies = static_cast<char**>(std::malloc(count * sizeof(char*)));
  if (copies == nullptr && count != 0) throw std::bad_alloc();
  std::size_t made = 0;
  for (const std::string& element : elementList) {
    char* copy = strdup(element.c_str());
    if (copy == nullptr) {
      // All or nothing: the caller gets no array to clean up after a failure.
      while (made != 0) std::free(copies[--made]);
      std::free(copies);
      throw std::bad_alloc();
    }
    copies[made++] = copy;
  }
  return copies;
}

// Erases the first character of every occurrence of `pattern` in the text as
// given. Kept bytes move down in one pass; matching only reads bytes at or
// after the scan position, which the move has not overwritten yet. That is
// exactly what erasing one character and searching again from the same
// place finds, without its quadratic cost.
//
// Two speeds, because neither alone is good on every text: memchr jumps to
// the next first byte and memmove moves the run before it, but where about
// half the positions start a match those calls cost 3.4 to 4.5 times the
// instructions of a byte loop; the byte loop costs 10 to 13 times the jumps
// where one position in a KiB does (bench/README.md, removeChars). So the
// hand loop below goes byte by byte while first bytes keep turning up, and
// jumps once kStretch bytes have passed without one.
void SambaArray::removeChars(std::string& text, const char* pattern) {
  if (pattern == nullptr || *pattern == '\0') return;
  const std::size_t patternLength = std::strlen(pattern);
  const std::size_t length = text.size();
  if (length < patternLength) return;

  constexpr std::size_t kStretch = 8;  // the best of 6, 8 and 12 on those texts
  char* const data = text.data();
  const char first = pattern[0];
  const std::size_t stop = length - patternLength + 1;  // matches begin below
  std::size_t scan = 0;
  std::size_t write = 0;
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
  if (write == scan) return;  // nothing erased
  std::memmove(data + write, data + scan, length - scan);
  text.resize(write + length - scan);
}
