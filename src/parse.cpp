// Reading a comma-separated text into elements, and trimming blanks.

#include "orvandel/SambaArray.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr char kSeparator = ',';
constexpr char kBlank = ' ';

// Appends the trimmed fields of text[0, length). Each element is built from
// its final slice in one step, so a failed allocation never links a partial
// field into the list, and the fields appended before it stay complete.
void appendFields(std::list<std::string>& elements, const char* text, std::size_t length) {
  const char* const textEnd = text + length;
  const char* fieldStart = text;
  while (fieldStart < textEnd) {
    const auto* nextComma = static_cast<const char*>(
        std::memchr(fieldStart, kSeparator, static_cast<std::size_t>(textEnd - fieldStart)));
    const char* fieldEnd = nextComma != nullptr ? nextComma : textEnd;
    if (fieldEnd != fieldStart) {  // runs of nothing between commas are not fields
      const char* first = fieldStart;
      while (first != fieldEnd && *first == kBlank) ++first;
      const char* last = fieldEnd;
      while (last != first && last[-1] == kBlank) --last;
      elements.emplace_back(first, static_cast<std::size_t>(last - first));
    }
    if (nextComma == nullptr) break;
    fieldStart = nextComma + 1;
  }
}

}  // namespace

// Index loops and at most one move: find_first_not_of, find_last_not_of and
// two erase calls took 1.6 times the instructions on short fields
// (bench/README.md, strip).
void strip(std::string& text) {
  char* const data = text.data();
  std::size_t end = text.size();
  while (end != 0 && data[end - 1] == kBlank) --end;
  std::size_t begin = 0;
  while (begin != end && data[begin] == kBlank) ++begin;
  if (begin != 0) std::memmove(data, data + begin, end - begin);
  text.resize(end - begin);
}

// The C string is parsed where it lies: no copy of the whole text is made.
// If an allocation fails, elementList is a fully built member, so leaving the
// constructor destroys it and releases what was appended.
SambaArray::SambaArray(const char* text) {
  if (text != nullptr) appendFields(elementList, text, std::strlen(text));
}

void SambaArray::splitArrayStr(std::string text) {
  appendFields(elementList, text.data(), text.size());
}

int SambaArray::populate(const char* text) {
  if (!elementList.empty()) return 0;
  if (text != nullptr) appendFields(elementList, text, std::strlen(text));
  return 1;
}
