// The measured code: libOrvandel, the floors and the peers, each behind a
// bench::Fixture. Compiled with the flavour's string ABI, as the library's
// callers are; the driver sees only subjects.h. What each floor is, and why
// nothing can do less, is in bench/README.md ("Floors").

#include "subjects.h"

#include <absl/strings/str_join.h>
#include <absl/strings/str_split.h>
#include <absl/strings/strip.h>

#include <algorithm>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "orvandel/SambaArray.h"
#include "reference_model.h"

namespace {

using bench::Fixture;
using bench::Shapes;
using Elements = std::list<std::string>;

// Makes the optimiser treat what `pointer` points to as used.
inline void keep(const void* pointer) { asm volatile("" : : "r"(pointer) : "memory"); }

// What the flavour's std::string forces. The C++11 string keeps up to 15
// bytes in itself and copies its bytes when copied; the copy-on-write string
// keeps none in itself (a buffer for every non-empty text, behind a header
// of length, capacity and reference count) and shares them when copied.
const std::size_t kInlineCapacity = std::string().capacity();
constexpr bool kCopiesShare = _GLIBCXX_USE_CXX11_ABI == 0;
constexpr std::size_t kBufferOverhead =
    1 + (kCopiesShare ? 2 * sizeof(std::size_t) + sizeof(int) : 0);
// A std::list node: two links and the element.
constexpr std::size_t kNodeBytes = 2 * sizeof(void*) + sizeof(std::string);

// A fixed-seed generator: the same inputs in both flavours, on every machine.
class Bytes {
 public:
  explicit Bytes(std::uint32_t seed) : state_(seed) {}
  std::uint32_t next() { return (state_ = state_ * 1664525u + 1013904223u) >> 8; }
  char letter() { return static_cast<char>('a' + next() % 26); }

 private:
  std::uint32_t state_;
};

// `elements` fields of `fieldBytes` letters, as toString writes them: " a, b".
std::string listText(long elements, long fieldBytes) {
  Bytes bytes(static_cast<std::uint32_t>(elements * 64 + fieldBytes));
  std::string text;
  for (long element = 0; element < elements; ++element) {
    text += element == 0 ? " " : ", ";
    for (long i = 0; i < fieldBytes; ++i) text += bytes.letter();
  }
  return text;
}

// Letters with the pattern ("-" or "--") at byte 32 and every 256 bytes after
// it (sparse), or a dash for about every other byte (dense).
std::string removeCharsText(long length, long patternBytes, bool dense) {
  Bytes bytes(static_cast<std::uint32_t>(length + patternBytes));
  std::string text;
  for (long i = 0; i < length; ++i) {
    const bool dash = dense ? bytes.next() % 2 == 0 : i % 256 >= 32 && i % 256 < 32 + patternBytes;
    text += dash ? '-' : bytes.letter();
  }
  return text;
}

// `blanks` blanks at each end of letters with one blank inside, `length` in all.
std::string stripText(long length, long blanks) {
  std::string text = listText(1, length - 2 * blanks).substr(1);
  text[text.size() / 2] = ' ';
  return std::string(static_cast<std::size_t>(blanks), ' ') + text +
         std::string(static_cast<std::size_t>(blanks), ' ');
}

long parseAllocations(const Elements& elements) {
  long allocations = 0;
  for (const std::string& element : elements) allocations += 1 + (element.size() > kInlineCapacity);
  return allocations;
}

const Elements& elementsOf(const SambaArray& list) { return list.elementList; }
const Elements& elementsOf(const Elements& elements) { return elements; }
const char* unless(bool agrees, const char* difference) { return agrees ? nullptr : difference; }

// The list operations' inputs: a text of `elements` fields and its list.
class ListFixture : public Fixture {
 protected:
  explicit ListFixture(const long* arguments)
      : elements(arguments[0]), text(listText(arguments[0], arguments[1])), list(text.c_str()) {
    bytes = text.size();
  }
  const long elements;
  const std::string text;
  SambaArray list;
};

// parse: the constructor from a C string, and the peers given the same.

SambaArray parseLibrary(const char* text) { return SambaArray(text); }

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

template <class Result, Result (*Parse)(const char*)>
class ParseCase : public ListFixture {
 public:
  explicit ParseCase(const long* arguments) : ListFixture(arguments) {
    if (std::is_same_v<Result, SambaArray>) allocationGoal = parseAllocations(list.elementList);
  }
  void run() override {
    const Result result = Parse(text.c_str());
    keep(&result);
  }
  const char* disagreement() override {
    return unless(elementsOf(Parse(text.c_str())) == reference::parse(text), "elements differ");
  }
};

class SplitCase : public ListFixture {
 public:
  explicit SplitCase(const long* arguments) : ListFixture(arguments) {
    allocationGoal =
        parseAllocations(list.elementList) + (!kCopiesShare && text.size() > kInlineCapacity);
  }
  void run() override {
    SambaArray result;
    result.splitArrayStr(text);  // the by-value parameter: a copy of the caller's text
    keep(&result);
  }
  const char* disagreement() override {
    SambaArray result;
    result.splitArrayStr(text);
    return unless(result.elementList == reference::parse(text), "elements differ");
  }
};

// The parse floor: one pass over the bytes, and the blocks the result is made
// of, filled. The pass finds the length of the C string (splitArrayStr: the
// copy its by-value parameter makes), then every comma with memchr. The
// blocks are a node per element and a buffer for each element that the
// string cannot keep in itself, with the element's bytes copied in; their
// places are known beforehand. No trimming, no string or list bookkeeping.
template <bool kFromString>
class ParseFloor : public ListFixture {
 public:
  explicit ParseFloor(const long* arguments) : ListFixture(arguments) {
    std::size_t from = 0;
    for (const std::string& element : list.elementList) {
      from = text.find(element, from);
      slices.push_back({from, element.size()});
      from += element.size();
    }
    blocks.resize(2 * slices.size());
    allocationGoal = parseAllocations(list.elementList) +
                     (kFromString && !kCopiesShare && text.size() > kInlineCapacity);
  }
  void run() override {
    if constexpr (kFromString) {
      const std::string argument = text;
      fill(argument.data(), argument.size());
    } else {
      const char* const argument = text.c_str();
      fill(argument, std::strlen(argument));
    }
  }
  const char* disagreement() override { return nullptr; }

 private:
  void fill(const char* const begin, std::size_t length) {
    const char* const end = begin + length;
    std::size_t commas = 0;
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, ',', end - at))) != nullptr; ++at) {
      ++commas;
    }
    keep(&commas);

    std::size_t made = 0;
    for (const Slice& slice : slices) {
      auto* const node = static_cast<char*>(::operator new(kNodeBytes));
      char* destination = node + 2 * sizeof(void*);
      blocks[made++] = node;
      if (slice.length > kInlineCapacity) {
        destination = static_cast<char*>(::operator new(slice.length + kBufferOverhead));
        blocks[made++] = destination;
      }
      std::memcpy(destination, begin + slice.offset, slice.length);
    }
    for (std::size_t block = 0; block < made; ++block) ::operator delete(blocks[block]);
  }

  struct Slice {
    std::size_t offset;
    std::size_t length;
  };
  std::vector<Slice> slices;
  std::vector<void*> blocks;
};

// toString, and the peers given the same elements.

std::string renderLibrary(SambaArray& list) { return list.toString(); }

std::string renderOstringstream(SambaArray& list) {
  std::ostringstream out;
  out << ' ';
  bool first = true;
  for (const std::string& element : list.elementList) {
    if (!first) out << ", ";
    first = false;
    out << element.c_str();
  }
  return out.str();
}

// Whole elements: the same text as long as no element holds a NUL, as here.
std::string renderStrJoin(SambaArray& list) { return " " + absl::StrJoin(list.elementList, ", "); }

std::string renderReference(SambaArray& list) { return reference::toString(list.elementList); }

template <std::string (*Render)(SambaArray&)>
class RenderCase : public ListFixture {
 public:
  explicit RenderCase(const long* arguments) : ListFixture(arguments) {
    if (Render == renderLibrary) allocationGoal = text.size() > kInlineCapacity;
  }
  void run() override {
    const std::string rendered = Render(list);
    keep(rendered.data());
  }
  const char* disagreement() override {
    return unless(Render(list) == reference::toString(list.elementList), "text differs");
  }
};

// The toString floor: the result's length from the elements' sizes (one
// allocation needs it first), that allocation when the string cannot keep
// the text in itself, every element's bytes copied in with the separators,
// and the release. No check for a NUL, no string bookkeeping.
class RenderFloor : public ListFixture {
 public:
  explicit RenderFloor(const long* arguments) : ListFixture(arguments) {
    allocationGoal = text.size() > kInlineCapacity;
  }
  void run() override {
    const Elements& elements = list.elementList;
    std::size_t length = 1;
    for (const std::string& element : elements) length += element.size() + 2;
    length -= 2;
    char* const out = length > kInlineCapacity
                          ? static_cast<char*>(::operator new(length + kBufferOverhead))
                          : inlineBuffer;
    out[0] = ' ';
    auto element = elements.begin();
    char* end = static_cast<char*>(std::memcpy(out + 1, element->data(), element->size()));
    end += element->size();
    for (++element; element != elements.end(); ++element) {
      end[0] = ',';
      end[1] = ' ';
      std::memcpy(end + 2, element->data(), element->size());
      end += 2 + element->size();
    }
    *end = '\0';
    keep(out);
    if (out != inlineBuffer) ::operator delete(out);
  }
  const char* disagreement() override { return nullptr; }

 private:
  char inlineBuffer[16] = {};
};

// toArray, with the copies and the block freed, as the caller must.
class ToArrayCase : public ListFixture {
 public:
  explicit ToArrayCase(const long* arguments) : ListFixture(arguments) {
    allocationGoal = elements + 1;
  }
  void run() override {
    char** const copies = list.toArray();
    for (long i = 0; i < elements; ++i) std::free(copies[i]);
    std::free(copies);
  }
  const char* disagreement() override {
    char** const copies = list.toArray();
    bool agrees = true;
    long i = 0;
    for (const std::string& element : list.elementList) {
      agrees = agrees && std::strcmp(copies[i], element.c_str()) == 0;
      std::free(copies[i++]);
    }
    std::free(copies);
    return unless(agrees, "copies differ");
  }
};

// The toArray floor: the block of pointers (its size from std::list::size,
// which walks the legacy list), a malloc per element of its size plus one,
// one memcpy of its bytes and terminator, then every free. No strlen.
class ToArrayFloor : public ListFixture {
 public:
  explicit ToArrayFloor(const long* arguments) : ListFixture(arguments) {
    allocationGoal = elements + 1;
  }
  void run() override {
    const Elements& list = this->list.elementList;
    auto** const copies = static_cast<char**>(std::malloc(list.size() * sizeof(char*)));
    std::size_t made = 0;
    for (const std::string& element : list) {
      copies[made] = static_cast<char*>(std::malloc(element.size() + 1));
      std::memcpy(copies[made++], element.c_str(), element.size() + 1);
    }
    for (std::size_t i = 0; i < made; ++i) std::free(copies[i]);
    std::free(copies);
  }
  const char* disagreement() override { return nullptr; }
};

// isPresent, remove and size, on the last element (hit) or on a text of its
// length that no element equals (miss). The library's by-value parameter is
// a copy of the caller's text; the peers use the public elementList.

int findLibrary(SambaArray& list, const std::string& text) { return list.isPresent(text); }
int findStd(SambaArray& list, const std::string& text) {
  return std::find(list.elementList.begin(), list.elementList.end(), text) !=
         list.elementList.end();
}
void removeLibrary(SambaArray& list, const std::string& text) { list.remove(text); }
void removeStd(SambaArray& list, const std::string& text) { list.elementList.remove(text); }

// Built, not edited: an edit would make a copy-on-write string unshareable.
std::string needleFor(const SambaArray& list, bool hit) {
  const std::string& last = list.elementList.back();
  return hit ? last : last.substr(0, last.size() - 1) + 'X';  // the fields are lower-case
}

template <int (*Find)(SambaArray&, const std::string&), bool kHit>
class FindCase : public ListFixture {
 public:
  explicit FindCase(const long* arguments)
      : ListFixture(arguments), needle(needleFor(list, kHit)) {}
  void run() override {
    const int found = Find(list, needle);
    keep(&found);
  }
  const char* disagreement() override { return unless(Find(list, needle) == kHit, "answer"); }

 private:
  const std::string needle;
};

template <void (*Remove)(SambaArray&, const std::string&), bool kHit>
class RemoveCase : public ListFixture {
 public:
  explicit RemoveCase(const long* arguments)
      : ListFixture(arguments), needle(needleFor(list, kHit)) {}
  void run() override { Remove(list, needle); }
  void restore() override {
    if (kHit && (list.chkEmpty() != 0 || list.elementList.back() != needle)) list.add(needle);
  }
  const char* disagreement() override {
    restore();
    Elements expected = list.elementList;
    expected.remove(needle);
    Remove(list, needle);
    const bool agrees = list.elementList == expected;
    restore();
    return unless(agrees, "elements differ");
  }

 private:
  const std::string needle;
};

long sizeLibrary(SambaArray& list) { return list.size(); }
long sizeDistance(SambaArray& list) { return std::distance(list.begin(), list.end()); }

template <long (*Count)(SambaArray&)>
class SizeCase : public ListFixture {
 public:
  explicit SizeCase(const long* arguments) : ListFixture(arguments) {}
  void run() override {
    const long count = Count(list);
    keep(&count);
  }
  const char* disagreement() override { return unless(Count(list) == elements, "count"); }
};

// removeChars and strip: edits of a caller's text in place. `pattern` is null
// for strip.

using Edit = void (*)(SambaArray&, std::string&, const char*);

void removeCharsLibrary(SambaArray& list, std::string& text, const char* pattern) {
  list.removeChars(text, pattern);
}

// The erase-remove idiom: std::remove for one byte; for longer patterns,
// std::remove_if comparing the pattern at each byte of the text as given
// (the bytes ahead of the one it tests are not yet overwritten).
void removeCharsEraseRemove(SambaArray& /*unused*/, std::string& text, const char* pattern) {
  const std::size_t length = std::strlen(pattern);
  auto first = text.begin();
  const char* const end = text.data() + text.size();
  if (length == 1) {
    text.erase(std::remove(first, text.end(), pattern[0]), text.end());
    return;
  }
  text.erase(std::remove_if(first, text.end(),
                            [&](const char& byte) {
                              return static_cast<std::size_t>(end - &byte) >= length &&
                                     std::memcmp(&byte, pattern, length) == 0;
                            }),
             text.end());
}

void removeCharsReference(SambaArray& /*unused*/, std::string& text, const char* pattern) {
  reference::removeChars(text, pattern);
}

// The removeChars floors: one pass that looks at the pattern's first byte
// only and drops every byte equal to it, which is no less than any correct
// edit must look at and move. The scan floor jumps with memchr and moves the
// runs between with memmove: the floor where first bytes are rare. The byte
// floor reads, compares and stores every byte without a branch, eight bytes
// a loop: the floor where they are dense. A case's floor is the cheaper.
void removeCharsFloorScan(SambaArray& /*unused*/, std::string& text, const char* pattern) {
  char* const data = &text[0];
  const std::size_t length = text.size();
  const void* found = std::memchr(data, pattern[0], length);
  if (found == nullptr) return;
  std::size_t write = static_cast<std::size_t>(static_cast<const char*>(found) - data);
  std::size_t read = write + 1;
  while ((found = std::memchr(data + read, pattern[0], length - read)) != nullptr) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    std::memmove(data + write, data + read, at - read);
    write += at - read;
    read = at + 1;
  }
  std::memmove(data + write, data + read, length - read);
  text.resize(write + length - read);
}

void removeCharsFloorBytes(SambaArray& /*unused*/, std::string& text, const char* pattern) {
  char* const data = &text[0];
  const std::size_t length = text.size();
  const char first = pattern[0];
  std::size_t write = 0;
  std::size_t read = 0;
  for (; read + 8 <= length; read += 8) {  // unrolled: no loop test per byte
#pragma GCC unroll 8
    for (std::size_t i = 0; i < 8; ++i) {
      const char byte = data[read + i];
      data[write] = byte;
      write += byte != first;
    }
  }
  for (; read < length; ++read) {
    data[write] = data[read];
    write += data[read] != first;
  }
  text.resize(write);
}

void stripLibrary(SambaArray& /*unused*/, std::string& text, const char* /*unused*/) {
  strip(text);
}

void stripBoost(SambaArray& /*unused*/, std::string& text, const char* /*unused*/) {
  boost::trim_if(text, boost::is_any_of(" "));
}

void stripAbsl(SambaArray& /*unused*/, std::string& text, const char* /*unused*/) {
  absl::string_view kept(text);
  while (absl::ConsumePrefix(&kept, " ")) {
  }
  while (absl::ConsumeSuffix(&kept, " ")) {
  }
  if (kept.size() != text.size()) text.assign(kept.data(), kept.size());
}

void stripReference(SambaArray& /*unused*/, std::string& text, const char* /*unused*/) {
  reference::strip(text);
}

// The strip floor: reads the blanks at both ends and the first byte past
// them, moves the kept bytes to the front once and sets the new length.
void stripFloor(SambaArray& /*unused*/, std::string& text, const char* /*unused*/) {
  const std::string& given = text;
  const char* const data = given.data();
  std::size_t first = 0;
  std::size_t last = given.size();
  while (first != last && data[first] == ' ') ++first;
  while (last != first && data[last - 1] == ' ') --last;
  if (first == 0 && last == given.size()) return;
  std::memmove(&text[0], data + first, last - first);
  text.resize(last - first);
}

bool isFloor(Edit edit) {
  return edit == removeCharsFloorScan || edit == removeCharsFloorBytes || edit == stripFloor;
}

template <Edit kEdit>
class EditCase : public Fixture {
 public:
  EditCase(const std::string& input, const char* pattern)
      : original(input), text(input.data(), input.size()), pattern(pattern) {
    bytes = input.size();
    if (kEdit == removeCharsLibrary || kEdit == stripLibrary || isFloor(kEdit)) allocationGoal = 0;
  }
  void restore() override { text.assign(original.data(), original.size()); }
  void run() override { kEdit(unused, text, pattern); }
  const char* disagreement() override {
    if (isFloor(kEdit)) return nullptr;
    std::string expected = original;
    if (pattern != nullptr) {
      reference::removeChars(expected, pattern);
    } else {
      reference::strip(expected);
    }
    restore();
    kEdit(unused, text, pattern);
    const bool agrees = text == expected;
    restore();
    return unless(agrees, "text differs");
  }

 private:
  const std::string original;
  std::string text;
  const char* const pattern;
  SambaArray unused;
};

template <Edit kEdit, bool kDense>
Fixture* removeChars(const long* arguments) {
  return new EditCase<kEdit>(removeCharsText(arguments[0], arguments[1], kDense),
                             arguments[1] == 1 ? "-" : "--");
}
template <Edit kEdit>
Fixture* sparse(const long* arguments) {
  return removeChars<kEdit, false>(arguments);
}
template <Edit kEdit>
Fixture* dense(const long* arguments) {
  return removeChars<kEdit, true>(arguments);
}

template <Edit kEdit>
Fixture* makeStrip(const long* arguments) {
  return new EditCase<kEdit>(stripText(arguments[0], arguments[1]), nullptr);
}

// What the driver's call of run() costs by itself, taken off every count.
class Empty : public Fixture {
 public:
  explicit Empty(const long* /*unused*/) {}
  void run() override {}
  const char* disagreement() override { return nullptr; }
};

template <class Case>
Fixture* make(const long* arguments) {
  return new Case(arguments);
}

const bench::Subject kSubjects[] = {
    {"baseline", "empty", Shapes::kNone, make<Empty>},

    {"parse", "library", Shapes::kList, make<ParseCase<SambaArray, parseLibrary>>},
    {"parse", "floor", Shapes::kList, make<ParseFloor<false>>},
    {"parse", "istringstream", Shapes::kList, make<ParseCase<Elements, parseIstringstream>>},
    {"parse", "boost", Shapes::kList, make<ParseCase<Elements, parseBoost>>},
    {"parse", "absl", Shapes::kList, make<ParseCase<Elements, parseAbsl>>},
    {"parse", "reference", Shapes::kList, make<ParseCase<Elements, parseReference>>},

    {"splitArrayStr", "library", Shapes::kList, make<SplitCase>},
    {"splitArrayStr", "floor", Shapes::kList, make<ParseFloor<true>>},

    {"toString", "library", Shapes::kList, make<RenderCase<renderLibrary>>},
    {"toString", "floor", Shapes::kList, make<RenderFloor>},
    {"toString", "ostringstream", Shapes::kList, make<RenderCase<renderOstringstream>>},
    {"toString", "StrJoin", Shapes::kList, make<RenderCase<renderStrJoin>>},
    {"toString", "reference", Shapes::kList, make<RenderCase<renderReference>>},

    {"toArray", "library", Shapes::kList, make<ToArrayCase>},
    {"toArray", "floor", Shapes::kList, make<ToArrayFloor>},

    {"isPresent/last", "library", Shapes::kList, make<FindCase<findLibrary, true>>},
    {"isPresent/last", "std::find", Shapes::kList, make<FindCase<findStd, true>>},
    {"isPresent/miss", "library", Shapes::kList, make<FindCase<findLibrary, false>>},
    {"isPresent/miss", "std::find", Shapes::kList, make<FindCase<findStd, false>>},
    {"remove/last", "library", Shapes::kList, make<RemoveCase<removeLibrary, true>>},
    {"remove/last", "list::remove", Shapes::kList, make<RemoveCase<removeStd, true>>},
    {"remove/miss", "library", Shapes::kList, make<RemoveCase<removeLibrary, false>>},
    {"remove/miss", "list::remove", Shapes::kList, make<RemoveCase<removeStd, false>>},

    {"size", "library", Shapes::kElements, make<SizeCase<sizeLibrary>>},
    {"size", "std::distance", Shapes::kElements, make<SizeCase<sizeDistance>>},

    {"removeChars/sparse", "library", Shapes::kRemoveChars, sparse<removeCharsLibrary>},
    {"removeChars/sparse", "floor.scan", Shapes::kRemoveChars, sparse<removeCharsFloorScan>},
    {"removeChars/sparse", "floor.bytes", Shapes::kRemoveChars, sparse<removeCharsFloorBytes>},
    {"removeChars/sparse", "erase-remove", Shapes::kRemoveChars, sparse<removeCharsEraseRemove>},
    {"removeChars/sparse", "reference", Shapes::kRemoveChars, sparse<removeCharsReference>},
    {"removeChars/dense", "library", Shapes::kRemoveChars, dense<removeCharsLibrary>},
    {"removeChars/dense", "floor.scan", Shapes::kRemoveChars, dense<removeCharsFloorScan>},
    {"removeChars/dense", "floor.bytes", Shapes::kRemoveChars, dense<removeCharsFloorBytes>},
    {"removeChars/dense", "erase-remove", Shapes::kRemoveChars, dense<removeCharsEraseRemove>},
    {"removeChars/dense", "reference", Shapes::kRemoveChars, dense<removeCharsReference>},

    {"strip", "library", Shapes::kStrip, makeStrip<stripLibrary>},
    {"strip", "floor", Shapes::kStrip, makeStrip<stripFloor>},
    {"strip", "boost", Shapes::kStrip, makeStrip<stripBoost>},
    {"strip", "absl", Shapes::kStrip, makeStrip<stripAbsl>},
    {"strip", "reference", Shapes::kStrip, makeStrip<stripReference>},
};

}  // namespace

const bench::Subject* bench::subjects(std::size_t& count) {
  count = std::size(kSubjects);
  return kSubjects;
}
