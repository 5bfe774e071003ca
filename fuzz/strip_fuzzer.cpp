// strip: the fuzz input is the text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "orvandel/SambaArray.h"
#include "reference_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::bytes(data, size);
  std::string expected = text;
  reference::strip(expected);

  // A copy: with the legacy flavour's string it shares its buffer with `text`,
  // which trimming it must leave as it was.
  std::string stripped = text;
  const char* const before = fuzz::buffer(stripped);
  strip(stripped);
  if (expected == text) {
    fuzz::require(fuzz::buffer(stripped) == before, "strip touched a text with no blank to trim");
  }
  fuzz::require(stripped == expected, "strip differs from the model");
  fuzz::require(fuzz::sameBytes(text, data, size), "strip changed another string's text");
  const std::string& result = stripped;  // front() and back() of a shared text would unshare it
  fuzz::require(result.empty() || (result.front() != ' ' && result.back() != ' '),
                "strip left a blank at an end");

  std::string again = stripped;
  strip(again);
  fuzz::require(again == stripped, "strip is not idempotent");
  return 0;
}
