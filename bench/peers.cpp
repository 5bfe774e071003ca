// The peers (floors_peers.h): what a caller writes instead of the library,
// with the standard library, Boost or Abseil alone.

#include <absl/strings/str_join.h>
#include <absl/strings/str_split.h>
#include <absl/strings/strip.h>

#include <algorithm>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "floors_peers.h"
#include "reference_model.h"

namespace bench::peers {

Elements parseIstringstream(const char* text) {
  std::istringstream in(text);
  Elements elements;
  for (std::string field; std::getline(in, field, ',');) {
    if (field.empty()) continue;
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) {
      field.clear();
    } else {
      field.erase(field.find_last_not_of(' ') + 1);
      field.erase(0, first);
    }
    elements.push_back(std::move(field));
  }
  return elements;
}

// boost::trim would take tabs too, which are ordinary bytes here.
Elements parseBoost(const char* text) {
  std::vector<std::string> fields;
  boost::split(fields, text, boost::is_any_of(","));
  Elements elements;
  for (std::string& field : fields) {
    if (field.empty()) continue;
    boost::trim_if(field, boost::is_any_of(" "));
    elements.push_back(std::move(field));
  }
  return elements;
}

// absl::StripAsciiWhitespace would take tabs too: blanks go one at a time.
Elements parseAbsl(const char* text) {
  Elements elements;
  for (absl::string_view field : absl::StrSplit(text, absl::ByChar(','), absl::SkipEmpty())) {
    while (absl::ConsumePrefix(&field, " ")) {
    }
    while (absl::ConsumeSuffix(&field, " ")) {
    }
    elements.emplace_back(field.data(), field.size());
  }
  return elements;
}

Elements parseReference(const char* text) { return reference::parse(text); }

Elements splitReference(std::string text) { return reference::parse(text); }

std::string toStringOstringstream(const Elements& elements) {
  std::ostringstream out;
  out << ' ';
  bool first = true;
  for (const std::string& element : elements) {
    if (!first) out << ", ";
    first = false;
    out << element.c_str();
  }
  return out.str();
}

// Whole elements: the same text as long as no element holds a NUL, as here.
std::string toStringStrJoin(const Elements& elements) {
  return " " + absl::StrJoin(elements, ", ");
}

// Plain appends, each element as a C string.
std::string toStringReference(const Elements& elements) { return reference::toString(elements); }

char** toArrayStrdup(const Elements& elements) {
  auto** const copies = static_cast<char**>(std::malloc(elements.size() * sizeof(char*)));
  std::size_t made = 0;
  for (const std::string& element : elements) copies[made++] = strdup(element.c_str());
  return copies;
}

void addPushBack(Elements& elements, std::string text) { elements.push_back(std::move(text)); }

long sizeDistance(const Elements& elements) {
  return std::distance(elements.begin(), elements.end());
}

int isPresentFind(const Elements& elements, std::string text) {
  return std::find(elements.begin(), elements.end(), text) != elements.end() ? 1 : 0;
}

void removeListRemove(Elements& elements, std::string text) { elements.remove(text); }

// std::remove for one byte; for longer patterns, std::remove_if comparing the
// pattern at each byte of the text as given (the bytes ahead of the one it
// tests are not yet overwritten).
void removeCharsEraseRemove(std::string& text, const char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length == 1) {
    text.erase(std::remove(text.begin(), text.end(), pattern[0]), text.end());
    return;
  }
  const char* const end = text.data() + text.size();
  text.erase(std::remove_if(text.begin(), text.end(),
                            [&](const char& byte) {
                              return static_cast<std::size_t>(end - &byte) >= length &&
                                     std::memcmp(&byte, pattern, length) == 0;
                            }),
             text.end());
}

void removeCharsReference(std::string& text, const char* pattern) {
  reference::removeChars(text, pattern);
}

// The tail first, then the head; an all-blank text goes whole with the first.
void stripErase(std::string& text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
}

void stripBoost(std::string& text) { boost::trim_if(text, boost::is_any_of(" ")); }

void stripAbsl(std::string& text) {
  absl::string_view kept(text);
  while (absl::ConsumePrefix(&kept, " ")) {
  }
  while (absl::ConsumeSuffix(&kept, " ")) {
  }
  if (kept.size() != text.size()) text.assign(kept.data(), kept.size());
}

void stripReference(std::string& text) { reference::strip(text); }

}  // namespace bench::peers
