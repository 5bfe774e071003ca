// Handing the elements out (as one text, as C strings) and erasing a pattern.

#include "orvandel/SambaArray.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Copies one element, whole or cut at its first NUL; returns the end.
char* writeElement(char* out, const std::string& element, bool cutAtNul) {
  const std::size_t bytes = cutAtNul ? std::strlen(element.c_str()) : element.size();
  std::memcpy(out, element.data(), bytes);
  return out + bytes;
}

// Writes the elements with ", " between neighbours; returns the end. The
// first element goes before the loop, so that the loop tests for nothing but
// its end (8 % of the instructions on 8-byte elements, bench/README.md).
char* writeElements(const std::list<std::string>& elements, char* out, bool cutAtNul) {
  auto element = elements.begin();
  if (element == elements.end()) return out;
  out = writeElement(out, *element, cutAtNul);
  for (++element; element != elements.end(); ++element) {
    out[0] = ',';
    out[1] = ' ';
    out = writeElement(out + 2, *element, cutAtNul);
  }
  return out;
}

}  // namespace

std::string SambaArray::toString() {
  // One allocation, sized from the elements' lengths and filled in place:
  // growing by += would reallocate about log2(length) times. Elements are
  // cut at their first NUL. Rather than a strlen per element (29 % of
  // the instructions on 8-byte elements, bench/README.md), one memchr over
  // the whole result tells whether any element holds one; only then are the
  // elements written again, cut, into the same buffer, which cutting can only
  // shorten.
  std::size_t length = 1;
  for (const std::string& element : elementList) length += element.size() + 2;
  if (!elementList.empty()) length -= 2;  // no separator before the first element

  std::string rendered(length, ' ');
  char* const text = rendered.data();
  writeElements(elementList, text + 1, false);
  if (std::memchr(text, '\0', length) != nullptr) {
    const char* const end = writeElements(elementList, text + 1, true);
    rendered.resize(static_cast<std::size_t>(end - text));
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
