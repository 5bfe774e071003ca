// Slow, obvious transcriptions of the library's documented algorithms, step
// by step. Tests, fuzz targets and benchmarks hold the library to these.

#ifndef ORVANDEL_TESTS_SUPPORT_REFERENCE_MODEL_H
#define ORVANDEL_TESTS_SUPPORT_REFERENCE_MODEL_H

#include <cstring>
#include <list>
#include <string>

namespace reference {

// Trims blanks: find the first and last non-blank, keep what lies between.
inline void strip(std::string& text) {
  if (text.empty()) return;
  const std::size_t first = text.find_first_not_of(" ");
  const std::size_t last = text.find_last_not_of(" ");
  if (first == std::string::npos) {
    text = "";
    return;
  }
  text = text.substr(first, last - first + 1);
}

// Appends the fields of `text` to `elements`: start at the first non-comma,
// stop at the next comma, strip the field, append it, skip the commas.
inline void splitArrayStr(std::list<std::string>& elements, const std::string& text) {
  const std::size_t length = text.size();
  std::size_t start = text.find_first_not_of(",", 0);
  if (start == std::string::npos || start >= length) return;
  while (start < length) {
    std::size_t stop = text.find_first_of(",", start);
    if (stop == std::string::npos) stop = length;
    std::string field = text.substr(start, stop - start);
    strip(field);
    elements.push_back(field);
    start = text.find_first_not_of(",", stop + 1);
    if (start == std::string::npos) break;
  }
}

inline std::list<std::string> parse(const std::string& text) {
  std::list<std::string> elements;
  splitArrayStr(elements, text);
  return elements;
}

// A blank, then each element as a C string, ", " between neighbours.
inline std::string toString(const std::list<std::string>& elements) {
  std::string result = " ";
  bool first = true;
  for (const std::string& element : elements) {
    if (!first) result += ", ";
    first = false;
    result += element.c_str();
  }
  return result;
}

// Erase the first character of the next match, search again from there.
inline void removeChars(std::string& text, const char* pattern) {
  const std::size_t patternLength = std::strlen(pattern);
  std::size_t position = 0;
  while ((position = text.find(pattern, position, patternLength)) != std::string::npos) {
    text.erase(position, 1);
  }
}

}  // namespace reference

#endif  // ORVANDEL_TESTS_SUPPORT_REFERENCE_MODEL_H
