// removeChars: the fuzz input is the pattern, a NUL, then the text. Without a
// NUL the whole input is the text and the pattern is empty.

#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "reference_model.h"
#include "orvandel/SambaArray.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::bytes(data, size);
  const std::size_t nul = input.find('\0');
  const std::string pattern = nul == std::string::npos ? std::string() : input.substr(0, nul);
  const std::string text = nul == std::string::npos ? input : input.substr(nul + 1);

  SambaArray list("bystander, AB");
  const std::string listBefore = list.toString();
  std::string edited = text;
  list.removeChars(edited, pattern.c_str());
  fuzz::require(list.toString() == listBefore, "removeChars changed the object");
  if (pattern.empty()) {
    fuzz::require(edited == text, "the empty pattern changed the text");
    std::string untouched = text;
    list.removeChars(untouched, nullptr);
    fuzz::require(untouched == text, "the null pattern changed the text");
    return 0;
  }
  std::string expected = text;
  reference::removeChars(expected, pattern.c_str());
  fuzz::require(edited == expected, "removeChars differs from the model");
  return 0;
}
