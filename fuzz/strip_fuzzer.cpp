// strip: the fuzz input is the text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "reference_model.h"
#include "orvandel/SambaArray.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::bytes(data, size);
  std::string stripped = text;
  strip(stripped);
  std::string expected = text;
  reference::strip(expected);
  fuzz::require(stripped == expected, "strip differs from the model");
  fuzz::require(stripped.empty() || (stripped.front() != ' ' && stripped.back() != ' '),
                "strip left a blank at an end");
  std::string again = stripped;
  strip(again);
  fuzz::require(again == stripped, "strip is not idempotent");
  return 0;
}
