// Handing the elements out: as one text, and as C strings.

#include "orvandel/SambaArray.h"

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
// its end (bench/README.md, toString).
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
  // cut at their first NUL. Rather than a strlen per element, one memchr
  // over the whole result tells whether any element holds one (bench/README.md,
  // toString); only then are the elements written again, cut, into the same
  // buffer, which cutting can only shorten.
  std::size_t length = 1;
  for (const std::string& element : elementList) length += element.size() + 2;
  if (!elementList.empty()) length -= 2;  // no separator before the first element

  std::string rendered(length, ' ');
  // operator[] rather than data(), as everywhere a text is written: with the
  // copy-on-write string the non-const data() is noexcept.
  char* const text = &rendered[0];  // NOLINT(readability-container-data-pointer)
  writeElements(elementList, text + 1, false);
  const char* end = text + length;
  if (std::memchr(text, '\0', length) != nullptr) end = writeElements(elementList, text + 1, true);
  // Also when nothing was cut: after &rendered[0] a copy-on-write string
  // stays unshareable, so that every copy the caller made would allocate,
  // until it is changed; erasing at the end is such a change and allocates
  // nothing.
  rendered.erase(static_cast<std::size_t>(end - text));
  return rendered;
}

char** SambaArray::toArray() {
  // No overflow: every element costs far more than a pointer's worth of memory.
  const std::size_t count = elementList.size();
  auto** copies = static_cast<char**>(std::malloc(count * sizeof(char*)));
  if (copies == nullptr && count != 0) throw std::bad_alloc();
  std::size_t made = 0;
  for (const std::string& element : elementList) {
    // What strdup does, with the length taken once: glibc's strdup runs its
    // own generic strlen and memcpy (bench/README.md, toArray).
    const std::size_t bytes = std::strlen(element.c_str());
    auto* copy = static_cast<char*>(std::malloc(bytes + 1));
    if (copy == nullptr) {
      // All or nothing: the caller gets no array to clean up after a failure.
      while (made != 0) std::free(copies[--made]);
      std::free(copies);
      throw std::bad_alloc();
    }
    std::memcpy(copy, element.c_str(), bytes + 1);
    copies[made++] = copy;
  }
  return copies;
}
