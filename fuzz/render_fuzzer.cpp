// Rendering: the fuzz input is a list, one element per line. Every line ends
// at a '\n' and a last line without one counts too, so "" is the empty list
// and "\n" is one empty element. Elements may hold any other byte: commas,
// NULs, blanks at either end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

#include "check.h"
#include "orvandel/SambaArray.h"
#include "reference_model.h"

namespace {

std::list<std::string> lines(const std::string& text) {
  std::list<std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    result.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return result;
}

// Elements that the parser gives back unchanged from the rendering.
bool survivesReadBack(const std::list<std::string>& elements) {
  for (const std::string& element : elements) {
    if (element.find_first_of(std::string(",\0", 2)) != std::string::npos) return false;
    if (!element.empty() && (element.front() == ' ' || element.back() == ' ')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::list<std::string> elements = lines(fuzz::bytes(data, size));
  SambaArray list;
  for (const std::string& element : elements) list.add(element);
  fuzz::require(list.elementList == elements, "add changed an element or the order");
  fuzz::require(list.size() == static_cast<int>(elements.size()), "size() is not the count");

  const std::string rendered = list.toString();
  fuzz::require(rendered == reference::toString(elements), "toString differs from the model");
  fuzz::require(list.elementList == elements, "toString changed the list");
  if (survivesReadBack(elements)) {
    const std::list<std::string> readBack = reference::parse(rendered);
    const std::list<std::string> expected =
        elements.empty() ? std::list<std::string>{""} : elements;
    fuzz::require(readBack == expected, "the rendering does not read back as the list");
    fuzz::require(SambaArray(rendered.c_str()).elementList == expected,
                  "the library does not read its own rendering back");
  }

  char** copies = list.toArray();
  fuzz::require(copies != nullptr || elements.empty(), "toArray returned no block");
  std::size_t index = 0;
  for (const std::string& element : elements) {
    fuzz::require(std::strcmp(copies[index], element.c_str()) == 0,
                  "a toArray copy is not the element cut at its first NUL");
    fuzz::require(copies[index] != element.c_str(), "toArray handed out the element itself");
    std::free(copies[index++]);
  }
  std::free(copies);
  fuzz::require(list.elementList == elements, "toArray changed the list");

  // The list operations agree with the same operations on std::list.
  if (!elements.empty()) {
    const std::string& victim = elements.front();
    fuzz::require(list.isPresent(victim) == 1, "isPresent misses an element");
    std::list<std::string> expected = elements;
    expected.remove(victim);
    list.remove(victim);
    fuzz::require(list.elementList == expected, "remove differs from std::list::remove");
    fuzz::require(list.isPresent(victim) == 0, "isPresent finds a removed element");
  }
  return 0;
}
