// Handing the elements out: as one text, and as C strings.

#include "orvandel/SambaArray.h"
#include "text.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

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

// The large path's copy, out of line: inlined beside the length's loop, its
// node pointer goes to the stack on i386, at three instructions an element.
[[gnu::noinline]] char* writeWholeElements(const std::list<std::string>& elements, char* out) {
  return writeElements<false>(elements, out);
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

#if _GLIBCXX_USE_CXX11_ABI
// One element of up to kSmall - 1 bytes, the usual setting of one value: the
// C++11 string holds at least 16 bytes at data() (its capacity is never
// below 15), so the element and the result are copied at a constant length,
// in line, and the result cut to the element's bytes before its first NUL.
[[gnu::noinline]] std::string renderOneShort(const std::string& element) {
  const char* const bytes = element.data();
  const std::size_t size = element.size();
  std::size_t kept = 0;
  while (kept != size && bytes[kept] != '\0') ++kept;
  char text[kSmall + 1];
  text[0] = ' ';
  std::memcpy(text + 1, bytes, kSmall);
  std::string rendered(text, kSmall);
  rendered.erase(kept + 1);
  return rendered;
}
#endif

// One allocation, sized from the elements' lengths and filled in place:
// growing by += would reallocate about log2(length) times. Elements are cut
// at their first NUL. Rather than a strlen per element, one memchr over the
// whole result tells whether any element holds one (bench/README.md,
// toString); only then are the elements written again, cut, into the same
// buffer, which cutting can only shorten.
std::string renderLarge(const std::list<std::string>& elements, std::size_t length,
                        std::size_t count) {
  // The fill is the leading blank too: the elements go in from text + 1.
  std::string rendered(length, ' ');
  // operator[] rather than data(), as everywhere a text is written: with the
  // copy-on-write string the non-const data() is noexcept.
  char* const text = &rendered[0];  // NOLINT(readability-container-data-pointer)
  // One element, a setting's usual one, is copied here rather than by the
  // loop's call.
  if (count == 1) {
    writeElement<false>(text + 1, elements.front());
  } else {
    writeWholeElements(elements, text + 1);
  }
  const char* end = text + length;
  if (std::memchr(text, '\0', length) != nullptr) end = writeElements<true>(elements, text + 1);
  // Also when nothing was cut: after &rendered[0] a copy-on-write string
  // stays unshareable, so that every copy the caller made would allocate,
  // until it is changed; erasing at the end is such a change and allocates
  // nothing.
  rendered.erase(static_cast<std::size_t>(end - text));
  return rendered;
}

// Reached where size_t is 32 bits only (the i386 tests, label large), and
// coverage is measured on x86_64.
// GCOVR_EXCL_START
[[noreturn, gnu::cold, gnu::noinline]] void tooLong() {
  throw std::length_error("SambaArray::toString");
}
// GCOVR_EXCL_STOP

}  // namespace

// The legacy flavour's add shares one buffer among many elements, so a list
// can hold more text than a 32-bit size counts: the length is checked as it
// is summed. A sum that fits but passes max_size() makes renderLarge's string
// throw std::length_error, before it allocates. One compare per element, on
// the sizes alone; the blank and the separators are added once.
std::string SambaArray::toString() {
  if (elementList.empty()) return " ";
  std::size_t length = 0;
  std::size_t count = 0;
  for (const std::string& element : elementList) {
    if (!orvandel::addLength(length, element.size())) tooLong();  // GCOVR_EXCL_BR_LINE
    ++count;
  }
  // 2 * count cannot wrap: every element's node takes more than two bytes.
  if (!orvandel::addLength(length, 2 * count - 1)) tooLong();  // GCOVR_EXCL_BR_LINE
  if (length > kSmall) return renderLarge(elementList, length, count);
#if _GLIBCXX_USE_CXX11_ABI
  if (count == 1) return renderOneShort(elementList.front());
#endif
  return renderSmall(elementList, length);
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
