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
// One element, the usual setting of one value: the blank, then the element
// up to its first NUL, appended. The C++11 string holds up to 15 bytes in
// itself, and a longer result is allocated once, at its length; strlen finds
// the length and the cut at once.
std::string renderOne(const std::string& element) {
  std::string rendered(" ", 1);
  const char* const bytes = element.c_str();
  rendered.append(bytes, std::strlen(bytes));
  return rendered;
}
#endif

// One allocation, sized from the elements' lengths and filled in place:
// growing by += would reallocate about log2(length) times. Elements are cut
// at their first NUL. Rather than a strlen per element, one memchr over the
// whole result tells whether any element holds one (bench/README.md,
// toString); only then are the elements written again, cut, into the same
// buffer, which cutting can only shorten.
std::string renderLarge(const std::list<std::string>& elements, std::size_t length) {
  // The fill is the leading blank too: the elements go in from text + 1.
  std::string rendered(length, ' ');
  // operator[] rather than data(), as everywhere a text is written: with the
  // copy-on-write string the non-const data() is noexcept.
  char* const text = &rendered[0];  // NOLINT(readability-container-data-pointer)
  writeWholeElements(elements, text + 1);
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
// No stack protector: this function has no buffer of its own (the small
// path's is renderSmall's, which keeps its check), and the check would add
// about a sixth to the empty list's instructions (bench/README.md, toString).
// The empty list and one element come before the length's loop, so that
// they set up nothing of it.
__attribute__((no_stack_protector)) std::string SambaArray::toString() {
  if (elementList.empty()) return {" ", 1};
#if _GLIBCXX_USE_CXX11_ABI
  if (&elementList.front() == &elementList.back()) return renderOne(elementList.front());
#endif
  std::size_t length = 0;
  std::size_t count = 0;
  for (const std::string& element : elementList) {
    if (!orvandel::addLength(length, element.size())) tooLong();  // GCOVR_EXCL_BR_LINE
    ++count;
  }
  // 2 * count cannot wrap: every element's node takes more than two bytes.
  if (!orvandel::addLength(length, 2 * count - 1)) tooLong();  // GCOVR_EXCL_BR_LINE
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
