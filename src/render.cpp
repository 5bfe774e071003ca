// Handing the elements out: as one text, and as C strings.

#include "orvandel/SambaArray.h"
#include "text.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Copies one element, whole or cut at its first NUL; returns the end.
template <bool kCutAtNul>
char* writeElement(char* out, const std::string& element) {
  const std::size_t bytes = kCutAtNul ? std::strlen(element.c_str()) : element.size();
  return static_cast<char*>(mempcpy(out, element.data(), bytes));
}

// Writes the elements with ", " between neighbours; returns the end. The
// list is not empty. The first element goes before the loop, so that the
// loop tests for nothing but its end, and mempcpy returns the end, so that
// nothing but the node outlives its call (bench/README.md, toString).
template <bool kCutAtNul>
char* writeElements(const std::list<std::string>& elements, char* out) {
  auto element = elements.begin();
  out = writeElement<kCutAtNul>(out, *element);
  for (++element; element != elements.end(); ++element) {
    out[0] = ',';
    out[1] = ' ';
    out = writeElement<kCutAtNul>(out + 2, *element);
  }
  return out;
}

// Results of up to this many bytes are made in a buffer on the stack and
// copied into the string once: the C++11 string keeps them in itself, and
// its fill and the calls of the general path would cost more than the
// copies; for so few bytes a loop finds a NUL for less than memchr's call
// (bench/README.md, toString).
constexpr std::size_t kSmall = 15;

// Out of line, so that the other calls do not set up its frame.
[[gnu::noinline]] std::string renderSmall(const std::list<std::string>& elements,
                                          std::size_t length) {
  char text[kSmall];
  text[0] = ' ';
  writeElements<false>(elements, text + 1);
  std::size_t kept = 0;
  while (kept != length && text[kept] != '\0') ++kept;
  if (kept != length) {
    kept = static_cast<std::size_t>(writeElements<true>(elements, text + 1) - text);
  }
  return {text, kept};
}

// One allocation, sized from the elements' lengths and filled in place:
// growing by += would reallocate about log2(length) times. Elements are cut
// at their first NUL. Rather than a strlen per element, one memchr over the
// whole result tells whether any element holds one (bench/README.md,
// toString); only then are the elements written again, cut, into the same
// buffer, which cutting can only shorten.
std::string renderLarge(const std::list<std::string>& elements, std::size_t length) {
  std::string rendered(length, ' ');
  // operator[] rather than data(), as everywhere a text is written: with the
  // copy-on-write string the non-const data() is noexcept.
  char* const text = &rendered[0];  // NOLINT(readability-container-data-pointer)
  writeElements<false>(elements, text + 1);
  const char* end = text + length;
  if (std::memchr(text, '\0', length) != nullptr) end = writeElements<true>(elements, text + 1);
  // Also when nothing was cut: after &rendered[0] a copy-on-write string
  // stays unshareable, so that every copy the caller made would allocate,
  // until it is changed; erasing at the end is such a change and allocates
  // nothing.
  rendered.erase(static_cast<std::size_t>(end - text));
  return rendered;
}

}  // namespace

// The legacy flavour's add shares one buffer among many elements, so their
// lengths can sum past what a 32-bit size holds; the sum saturates instead,
// and renderLarge's string then throws std::length_error, as for any result
// past max_size(), before it allocates. An element's size() + 2 cannot wrap:
// no string is within 2 of SIZE_MAX.
std::string SambaArray::toString() {
  if (elementList.empty()) return " ";
  std::size_t length = 1;
  for (const std::string& element : elementList) {
    length = orvandel::addSaturating(length, element.size() + 2);
  }
  length -= 2;  // no separator before the first element; past max_size() still
  return length <= kSmall ? renderSmall(elementList, length) : renderLarge(elementList, length);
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
