// removeChars: the fuzz input is the pattern, a NUL, then the text. Without a
// NUL the whole input is the text and the pattern is empty. The text is also
// edited with a pattern that points into it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "orvandel/SambaArray.h"
#include "reference_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::bytes(data, size);
  const std::size_t nul = input.find('\0');
  const std::string pattern = nul == std::string::npos ? std::string() : input.substr(0, nul);
  const std::string text = nul == std::string::npos ? input : input.substr(nul + 1);
  const std::string textBytes(text.data(), text.size());  // a buffer of its own

  SambaArray list("bystander, AB");
  const std::string listBefore = list.toString();
  // A copy: with the legacy flavour's string it shares its buffer with `text`,
  // which editing it must leave as it was.
  std::string edited = text;
  const char* const before = fuzz::buffer(edited);
  list.removeChars(edited, pattern.c_str());
  const bool touched = fuzz::buffer(edited) != before;
  fuzz::require(list.toString() == listBefore, "removeChars changed the object");
  fuzz::require(text == textBytes, "removeChars changed another string's text");
  // The pattern inside the text, from a place the input's first byte picks:
  // matched as it was at the call, whatever the erasures move.
  if (!text.empty()) {
    std::string inside(text.data(), text.size());  // a buffer of its own
    const char* const at = inside.c_str() + data[0] % text.size();
    const std::string asGiven(at);
    std::string expectedInside = text;
    if (!asGiven.empty()) reference::removeChars(expectedInside, asGiven.c_str());
    list.removeChars(inside, at);
    fuzz::require(inside == expectedInside, "removeChars with the pattern inside the text differs");
  }
  if (pattern.empty()) {
    fuzz::require(edited == text, "the empty pattern changed the text");
    fuzz::require(!touched, "the empty pattern touched the text");
    std::string untouched = text;
    list.removeChars(untouched, nullptr);
    fuzz::require(untouched == text, "the null pattern changed the text");
    return 0;
  }
  std::string expected = text;
  reference::removeChars(expected, pattern.c_str());
  fuzz::require(edited == expected, "removeChars differs from the model");
  if (text.find(pattern) == std::string::npos) {
    fuzz::require(!touched, "removeChars touched a text without a match");
  }
  return 0;
}
