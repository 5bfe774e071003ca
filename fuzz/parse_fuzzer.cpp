// Parsing: the fuzz input is the comma-separated text. Its first two bytes
// also choose where to cut it, to check that a second parse appends after
// what the first left.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "check.h"
#include "orvandel/SambaArray.h"
#include "reference_model.h"

namespace {

void requireWellFormed(const std::list<std::string>& elements) {
  for (const std::string& element : elements) {
    fuzz::require(element.find(',') == std::string::npos, "an element holds a comma");
    fuzz::require(element.empty() || (element.front() != ' ' && element.back() != ' '),
                  "an element begins or ends with a blank");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::bytes(data, size);
  const std::list<std::string> expected = reference::parse(text);

  SambaArray parsed;
  parsed.splitArrayStr(text);
  requireWellFormed(parsed.elementList);
  fuzz::require(parsed.elementList == expected, "splitArrayStr differs from the model");
  fuzz::require(parsed.size() == static_cast<int>(expected.size()), "size() is not the count");
  fuzz::require(parsed.chkEmpty() == (expected.empty() ? 1 : 0), "chkEmpty() is wrong");

  const std::size_t cut = size < 2 ? 0 : (data[0] | (data[1] << 8)) % (size + 1);
  const std::string prefix = text.substr(0, cut);
  const std::string rest = text.substr(cut);
  std::list<std::string> appended = reference::parse(prefix);
  reference::splitArrayStr(appended, rest);
  SambaArray twice;
  twice.splitArrayStr(prefix);
  twice.splitArrayStr(rest);
  fuzz::require(twice.elementList == appended, "a second splitArrayStr does not append");

  // A C string ends at its first NUL, whatever the std::string around it holds.
  const std::list<std::string> expectedCString = reference::parse(fuzz::cString(text));
  const SambaArray constructed(text.c_str());
  fuzz::require(constructed.elementList == expectedCString, "the constructor differs");

  SambaArray populated;
  fuzz::require(populated.populate(text.c_str()) == 1, "populate on an empty list returned 0");
  fuzz::require(populated.elementList == expectedCString, "populate differs from the model");
  // Only a list that is still empty takes a second text.
  const std::list<std::string> before = populated.elementList;
  const int again = populated.populate(rest.c_str());
  if (before.empty()) {
    fuzz::require(again == 1, "populate refused a list left empty");
    fuzz::require(populated.elementList == reference::parse(fuzz::cString(rest)),
                  "a second populate of an empty list differs");
  } else {
    fuzz::require(again == 0, "populate accepted a non-empty list");
    fuzz::require(populated.elementList == before, "populate changed a non-empty list");
  }
  fuzz::require(populated.spareList.empty() && parsed.spareList.empty(), "spareList was touched");
  return 0;
}
