// What the library is measured against, all producing the library's result
// types: peers (the usual ways to write each operation with the standard
// library, Boost and Abseil) and floors (the least work that gives the same
// result, written with no concern but speed). The literal transcriptions of
// the documented algorithms are the tests' own, in literal_model.h.

#ifndef ORVANDEL_BENCH_IMPLEMENTATIONS_H
#define ORVANDEL_BENCH_IMPLEMENTATIONS_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>

#if ORVANDEL_BENCH_WITH_ABSL
#include <absl/strings/str_cat.h>
#include <absl/strings/str_join.h>
#include <absl/strings/str_split.h>
#endif

// Kept out of line so that the floors pay for a call and a by-value text
// exactly as the library's exported members do.
#define ORVANDEL_BENCH_OUT_OF_LINE __attribute__((noinline))

namespace bench {

inline std::string_view trimBlanks(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return field.substr(first, field.find_last_not_of(' ') + 1 - first);
}

namespace peers {

inline void appendStream(std::list<std::string>& elements, const std::string& text) {
  std::istringstream in(text);
  std::string field;
  while (std::getline(in, field, ',')) {
    if (!field.empty()) elements.emplace_back(trimBlanks(field));
  }
}

// boost::trim would also take tabs, which are ordinary bytes here.
inline void appendBoost(std::list<std::string>& elements, const std::string& text) {
  std::vector<std::string> fields;
  boost::split(fields, text, boost::is_any_of(","));
  for (std::string& field : fields) {
    if (field.empty()) continue;
    boost::trim_if(field, boost::is_any_of(" "));
    elements.push_back(std::move(field));
  }
}

inline void stripBoost(std::string& text) { boost::trim_if(text, boost::is_any_of(" ")); }

inline std::string renderStream(const std::list<std::string>& elements) {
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

#if ORVANDEL_BENCH_WITH_ABSL
// absl::StripAsciiWhitespace would also take tabs: the blank-only trim is ours.
inline void appendAbsl(std::list<std::string>& elements, const std::string& text) {
  for (absl::string_view field : absl::StrSplit(text, ',', absl::SkipEmpty())) {
    elements.emplace_back(trimBlanks(std::string_view(field.data(), field.size())));
  }
}

// Joins whole elements: the same text as cutting at the first NUL for every
// input here, none of which holds a NUL.
inline std::string renderJoin(const std::list<std::string>& elements) {
  return absl::StrCat(" ", absl::StrJoin(elements, ", "));
}
#endif

}  // namespace peers

namespace floors {

// One memchr pass, trimmed by index, one emplace_back per final field.
inline void appendFields(std::list<std::string>& elements, const char* text, std::size_t length) {
  const char* const end = text + length;
  const char* start = text;
  while (start < end) {
    const auto* comma = static_cast<const char*>(std::memchr(start, ',', end - start));
    const char* stop = comma != nullptr ? comma : end;
    if (stop != start) {
      while (start != stop && *start == ' ') ++start;
      while (stop != start && stop[-1] == ' ') --stop;
      elements.emplace_back(start, stop - start);
    }
    if (comma == nullptr) break;
    start = comma + 1;
  }
}

// One allocation sized from the elements' own lengths, one memcpy per
// element, and one memchr over the whole result for the NUL that would cut
// an element (then the elements are written again, cut, into the same
// buffer: none of the inputs holds one). Filling the allocation first is the
// price of a C++17 std::string, which cannot be allocated uninitialised.
inline char* writeElement(char* out, const std::string& element, bool cut) {
  const std::size_t bytes = cut ? std::strlen(element.c_str()) : element.size();
  std::memcpy(out, element.data(), bytes);
  return out + bytes;
}

inline char* writeElements(const std::list<std::string>& elements, char* out, bool cut) {
  auto element = elements.begin();
  if (element == elements.end()) return out;
  out = writeElement(out, *element, cut);
  for (++element; element != elements.end(); ++element) {
    out[0] = ',';
    out[1] = ' ';
    out = writeElement(out + 2, *element, cut);
  }
  return out;
}

inline std::string render(const std::list<std::string>& elements) {
  std::size_t length = 1;
  for (const std::string& element : elements) length += element.size() + 2;
  if (!elements.empty()) length -= 2;
  std::string rendered(length, ' ');
  writeElements(elements, rendered.data() + 1, false);
  if (std::memchr(rendered.data(), '\0', length) != nullptr) {
    rendered.resize(static_cast<std::size_t>(writeElements(elements, rendered.data() + 1, true) -
                                             rendered.data()));
  }
  return rendered;
}

// One malloc for the block, one strdup (strlen, malloc, copy) per element.
inline char** toArray(const std::list<std::string>& elements) {
  auto** copies = static_cast<char**>(std::malloc(elements.size() * sizeof(char*)));
  char** slot = copies;
  for (const std::string& element : elements) *slot++ = strdup(element.c_str());
  return copies;
}

ORVANDEL_BENCH_OUT_OF_LINE inline int isPresent(const std::list<std::string>& elements,
                                                std::string text) {
  for (const std::string& element : elements) {
    if (element.size() == text.size() &&
        std::memcmp(element.data(), text.data(), text.size()) == 0) {
      return 1;
    }
  }
  return 0;
}

ORVANDEL_BENCH_OUT_OF_LINE inline void remove(std::list<std::string>& elements, std::string text) {
  for (auto element = elements.begin(); element != elements.end();) {
    if (element->size() == text.size() &&
        std::memcmp(element->data(), text.data(), text.size()) == 0) {
      element = elements.erase(element);
    } else {
      ++element;
    }
  }
}

inline void strip(std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first != last && text[first] == ' ') ++first;
  while (last != first && text[last - 1] == ' ') --last;
  if (first != 0) std::memmove(text.data(), text.data() + first, last - first);
  text.resize(last - first);
}

// removeChars, byte by byte: every byte is either dropped (it starts a match,
// compared inline) or stored at the write position.
inline void removeCharsBytes(std::string& text, const char* pattern) {
  const std::size_t patternLength = std::strlen(pattern);
  const std::size_t length = text.size();
  if (patternLength == 0 || length < patternLength) return;
  char* const data = text.data();
  const std::size_t stop = length - patternLength + 1;  // matches start below
  const char first = pattern[0];
  std::size_t write = 0;
  for (std::size_t scan = 0; scan < length; ++scan) {
    const char byte = data[scan];
    if (byte == first && scan < stop) {
      std::size_t matched = 1;
      while (matched < patternLength && data[scan + matched] == pattern[matched]) ++matched;
      if (matched == patternLength) continue;
    }
    data[write++] = byte;
  }
  text.resize(write);
}

// removeChars by jumps: memchr to the next first byte, memcmp for the rest,
// memmove for each run of kept bytes.
inline void removeCharsJumps(std::string& text, const char* pattern) {
  const std::size_t patternLength = std::strlen(pattern);
  const std::size_t length = text.size();
  if (patternLength == 0 || length < patternLength) return;
  char* const data = text.data();
  const std::size_t stop = length - patternLength + 1;
  std::size_t kept = 0;  // first byte not moved yet
  std::size_t write = 0;
  for (std::size_t scan = 0; scan < stop;) {
    const void* found = std::memchr(data + scan, pattern[0], stop - scan);
    if (found == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    scan = at + 1;
    if (std::memcmp(data + at + 1, pattern + 1, patternLength - 1) != 0) continue;
    std::memmove(data + write, data + kept, at - kept);
    write += at - kept;
    kept = at + 1;
  }
  std::memmove(data + write, data + kept, length - kept);
  text.resize(write + length - kept);
}

}  // namespace floors

}  // namespace bench

#endif  // ORVANDEL_BENCH_IMPLEMENTATIONS_H
