// Reading a comma-separated text into elements.

#include <cstddef>
#include <cstring>

#include "orvandel/SambaArray.h"
#include "text.h"

namespace {

// Appends the trimmed fields of text[0, length). Each element is built from
// its final slice in one step, so a failed allocation never links a partial
// field into the list, and the fields appended before it stay complete.
void appendFields(std::list<std::string>& elements, const char* text, std::size_t length) {
  const char* const textEnd = text + length;
  const char* fieldStart = text;
  while (fieldStart < textEnd) {
    const auto* nextComma = static_cast<const char*>(std::memchr(
        fieldStart, orvandel::kSeparator, static_cast<std::size_t>(textEnd - fieldStart)));
    const char* fieldEnd = nextComma != nullptr ? nextComma : textEnd;
    if (fieldEnd != fieldStart) {  // runs of nothing between commas are not fields
      const char* first = fieldStart;
      const char* last = fieldEnd;
      orvandel::trimBlanks(first, last);
      elements.emplace_back(first, static_cast<std::size_t>(last - first));
    }
    if (nextComma == nullptr) break;
    fieldStart = nextComma + 1;
  }
}

}  // namespace

// The C string is parsed where it lies: no copy of the whole text is made.
// If an allocation fails, elementList is a fully built member, so leaving the
// constructor destroys it and releases what was appended.
// The empty text, the usual one, is told by its first byte: no strlen.
SambaArray::SambaArray(const char* text) {
  if (text != nullptr && text[0] != '\0') appendFields(elementList, text, std::strlen(text));
}

void SambaArray::splitArrayStr(std::string text) {
  const std::string& fields = text;  // read only: a shared buffer stays shared
  appendFields(elementList, fields.data(), fields.size());
}

int SambaArray::populate(const char* text) {
  if (!elementList.empty()) return 0;
  if (text != nullptr) appendFields(elementList, text, std::strlen(text));
  return 1;
}
