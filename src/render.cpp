// Handing the elements out (as one text, as C strings) and erasing a pattern.

#include "orvandel/SambaArray.h"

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
void SambaArray::removeChars(std::string& text, const char* pattern) {
  if (pattern == nullptr || *pattern == '\0') return;
  const std::size_t patternLength = std::strlen(pattern);
  const std::size_t length = text.size();
  if (length < patternLength) return;

  char* const data = text.data();
  const std::size_t lastStart = length - patternLength;  // last place a match can begin
  std::size_t keptFrom = 0;                              // first byte not yet moved down
  std::size_t write = 0;                                 // where it goes
  for (std::size_t scan = 0; scan <= lastStart;) {
    const void* candidate = std::memchr(data + scan, pattern[0], lastStart + 1 - scan);
    if (candidate == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(candidate) - data);
    scan = at + 1;
    if (std::memcmp(data + at + 1, pattern + 1, patternLength - 1) != 0) continue;
    if (write != keptFrom) std::memmove(data + write, data + keptFrom, at - keptFrom);
    write += at - keptFrom;
    keptFrom = at + 1;
  }
  if (write == keptFrom) return;  // nothing erased
  std::memmove(data + write, data + keptFrom, length - keptFrom);
  text.resize(write + length - keptFrom);
}
