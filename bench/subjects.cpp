// The measured code behind bench::Fixture: the library's calls, and the
// calls of the floors and peers in their own shared object (floors_peers.h).
// Compiled with the flavour's string ABI, as the library's callers are; the
// driver sees only subjects.h. A by-value text is copied here, in the caller,
// for the library, the floors and the peers alike.

#include "subjects.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "floors_peers.h"
#include "orvandel/SambaArray.h"
#include "reference_model.h"

namespace {

using bench::Elements;
using bench::Fixture;
using bench::Shapes;

// Makes the optimiser treat what `pointer` points to as used.
inline void keep(const void* pointer) { asm volatile("" : : "r"(pointer) : "memory"); }

// What the flavour's std::string forces: the C++11 string keeps up to 15
// bytes in itself and copies its bytes when copied; the copy-on-write string
// keeps none in itself and shares them when copied.
const std::size_t kInlineCapacity = std::string().capacity();
constexpr bool kCopiesShare = _GLIBCXX_USE_CXX11_ABI == 0;

// Who is measured: the goals of allocations are the library's, and its floors
// make the same; peers have none.
enum class Role { kLibrary, kFloor, kPeer };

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

// The same, as a person types a setting: ", " between the fields, and now
// and then a second blank after the comma or one before it, as in
// " ab, cd,  ef, gh , ij".
std::string typedText(long elements, long fieldBytes) {
  Bytes bytes(static_cast<std::uint32_t>(elements * 64 + fieldBytes + 7));
  std::string text;
  for (long element = 0; element < elements; ++element) {
    if (element != 0) text += bytes.next() % 6 == 0 ? " , " : ", ";
    if (bytes.next() % 5 == 0) text += ' ';
    if (element == 0) text += ' ';
    for (long i = 0; i < fieldBytes; ++i) text += bytes.letter();
  }
  return text;
}

std::string textFor(const long* arguments) {
  return arguments[2] != 0 ? typedText(arguments[0], arguments[1])
                           : listText(arguments[0], arguments[1]);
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

// `blanks` blanks at each end of letters with one blank inside, `length` in all;
// blanks only where those at the ends fill it.
std::string stripText(long length, long blanks) {
  if (2 * blanks >= length) return std::string(static_cast<std::size_t>(length), ' ');
  std::string text = listText(1, length - 2 * blanks).substr(1);
  text[text.size() / 2] = ' ';
  return std::string(static_cast<std::size_t>(blanks), ' ') + text +
         std::string(static_cast<std::size_t>(blanks), ' ');
}

// The allocations of a by-value copy of `text`.
long copyAllocations(const std::string& text) {
  return !kCopiesShare && text.size() > kInlineCapacity ? 1 : 0;
}

long parseAllocations(const Elements& elements) {
  long allocations = 0;
  for (const std::string& element : elements) allocations += 1 + (element.size() > kInlineCapacity);
  return allocations;
}

const char* unless(bool agrees, const char* difference) { return agrees ? nullptr : difference; }

// The list operations' inputs: a text of `elements` fields and its list.
class ListFixture : public Fixture {
 protected:
  explicit ListFixture(const long* arguments)
      : elements(arguments[0]), text(textFor(arguments)), list(text.c_str()) {
    bytes = text.size();
  }
  const long elements;
  const std::string text;
  SambaArray list;
};

// parse: the constructor from a C string, and the peers given the same.

template <class Result, Result (*kParse)(const char*)>
class ParseCase : public ListFixture {
 public:
  explicit ParseCase(const long* arguments) : ListFixture(arguments) {
    if (std::is_same_v<Result, SambaArray>) allocationGoal = parseAllocations(list.elementList);
  }
  void run() override {
    const Result result = kParse(text.c_str());
    keep(&result);
  }
  const char* disagreement() override {
    const Result result = kParse(text.c_str());
    const Elements& elements = result;
    return unless(elements == reference::parse(text), "elements differ");
  }
};

// SambaArray converts to its elements for the comparison above.
struct Parsed : SambaArray {
  explicit Parsed(const char* text) : SambaArray(text) {}
  operator const Elements&() const { return elementList; }  // NOLINT
};
Parsed parseLibrary(const char* text) { return Parsed(text); }

template <Role kRole>
class SplitCase : public ListFixture {
 public:
  explicit SplitCase(const long* arguments) : ListFixture(arguments) {
    if (kRole == Role::kLibrary) {
      allocationGoal = parseAllocations(list.elementList) + copyAllocations(text);
    }
  }
  void run() override {
    if constexpr (kRole == Role::kLibrary) {
      SambaArray result;
      result.splitArrayStr(text);
      keep(&result);
    } else {
      const Elements result = bench::peers::splitReference(text);
      keep(&result);
    }
  }
  const char* disagreement() override {
    Elements elements;
    if constexpr (kRole == Role::kLibrary) {
      SambaArray result;
      result.splitArrayStr(text);
      elements = result.elementList;
    } else {
      elements = bench::peers::splitReference(text);
    }
    return unless(elements == reference::parse(text), "elements differ");
  }
};

// The parse floors are told where the trimmed fields lie (bench/README.md).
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
    plan = {slices.data(), slices.size()};
    allocationGoal = parseAllocations(list.elementList) + (kFromString ? copyAllocations(text) : 0);
  }
  void run() override {
    if constexpr (kFromString) {
      bench::floors::splitArrayStr(text, plan);
    } else {
      bench::floors::parse(text.c_str(), plan);
    }
  }
  const char* disagreement() override { return nullptr; }

 private:
  std::vector<bench::Slice> slices;
  bench::ParsePlan plan{};
};

// toString, and the peers given the same elements.

std::string renderLibrary(SambaArray& list) { return list.toString(); }
std::string renderOstringstream(SambaArray& list) {
  return bench::peers::toStringOstringstream(list.elementList);
}
std::string renderStrJoin(SambaArray& list) {
  return bench::peers::toStringStrJoin(list.elementList);
}
std::string renderReference(SambaArray& list) {
  return bench::peers::toStringReference(list.elementList);
}

// One, unless the string keeps the result in itself.
long renderAllocations(const SambaArray& list) {
  return reference::toString(list.elementList).size() > kInlineCapacity ? 1 : 0;
}

template <std::string (*kRender)(SambaArray&)>
class RenderCase : public ListFixture {
 public:
  explicit RenderCase(const long* arguments) : ListFixture(arguments) {
    if (kRender == renderLibrary) allocationGoal = renderAllocations(list);
  }
  void run() override {
    const std::string rendered = kRender(list);
    keep(rendered.data());
  }
  const char* disagreement() override {
    return unless(kRender(list) == reference::toString(list.elementList), "text differs");
  }
};

template <std::string (*kFloorRender)(const Elements&)>
class RenderFloor : public ListFixture {
 public:
  explicit RenderFloor(const long* arguments) : ListFixture(arguments) {
    allocationGoal = renderAllocations(list);
  }
  void run() override {
    const std::string rendered = kFloorRender(list.elementList);
    keep(rendered.data());
  }
  const char* disagreement() override { return nullptr; }
};

// toArray, with the copies and the block freed, as the caller must.
template <Role kRole>
class ToArrayCase : public ListFixture {
 public:
  explicit ToArrayCase(const long* arguments) : ListFixture(arguments) {
    if (kRole != Role::kPeer) allocationGoal = elements + 1;
  }
  void run() override {
    if constexpr (kRole == Role::kFloor) {
      bench::floors::toArray(list.elementList);
    } else {
      char** const copies = make();
      for (long i = 0; i < elements; ++i) std::free(copies[i]);
      std::free(copies);
    }
  }
  const char* disagreement() override {
    if (kRole == Role::kFloor) return nullptr;
    char** const copies = make();
    bool agrees = copies != nullptr;
    long i = 0;
    for (const std::string& element : list.elementList) {
      agrees = agrees && std::strcmp(copies[i], element.c_str()) == 0;
      std::free(copies[i++]);
    }
    std::free(copies);
    return unless(agrees, "copies differ");
  }

 private:
  char** make() {
    return kRole == Role::kLibrary ? list.toArray() : bench::peers::toArrayStrdup(list.elementList);
  }
};

// add, isPresent, remove and size. The text is the last element (a hit: a
// whole walk) or a text of its length that no element equals (a miss); in
// the empty list, an eight-letter text. Built, not edited: an edit would
// make a copy-on-write string unshareable.
std::string needleFor(const SambaArray& list, bool hit) {
  if (list.elementList.empty()) return "abcdefgh";
  const std::string& last = list.elementList.back();
  return hit ? last : last.substr(0, last.size() - 1) + 'X';  // the fields are lower-case
}

template <Role kRole>
class AddCase : public ListFixture {
 public:
  explicit AddCase(const long* arguments) : ListFixture(arguments), needle(needleFor(list, true)) {
    if (kRole != Role::kPeer) allocationGoal = 1 + copyAllocations(needle);
  }
  void run() override {
    if constexpr (kRole == Role::kLibrary) {
      list.add(needle);
    } else if constexpr (kRole == Role::kFloor) {
      bench::floors::add(list.elementList, needle);
    } else {
      bench::peers::addPushBack(list.elementList, needle);
    }
  }
  void restore() override {
    if (list.elementList.size() != static_cast<std::size_t>(elements)) list.elementList.pop_back();
  }
  const char* disagreement() override {
    Elements expected = list.elementList;
    expected.push_back(needle);
    run();
    const bool agrees = list.elementList == expected;
    restore();
    return unless(agrees, "elements differ");
  }

 private:
  const std::string needle;
};

template <int (*kFind)(SambaArray&, const std::string&), Role kRole, bool kHit>
class FindCase : public ListFixture {
 public:
  explicit FindCase(const long* arguments) : ListFixture(arguments), needle(needleFor(list, kHit)) {
    if (kRole != Role::kPeer) allocationGoal = copyAllocations(needle);
  }
  void run() override {
    const int found = kFind(list, needle);
    keep(&found);
  }
  const char* disagreement() override {
    if (kRole == Role::kFloor) return nullptr;
    return unless(kFind(list, needle) == (kHit && elements != 0 ? 1 : 0), "answer");
  }

 private:
  const std::string needle;
};

int findLibrary(SambaArray& list, const std::string& text) { return list.isPresent(text); }
int findFloorBytes(SambaArray& list, const std::string& text) {
  return bench::floors::isPresentBytes(list.elementList, text);
}
int findFloorMemcmp(SambaArray& list, const std::string& text) {
  return bench::floors::isPresentMemcmp(list.elementList, text);
}
int findStd(SambaArray& list, const std::string& text) {
  return bench::peers::isPresentFind(list.elementList, text);
}

template <void (*kRemove)(SambaArray&, const std::string&), Role kRole, bool kHit>
class RemoveCase : public ListFixture {
 public:
  explicit RemoveCase(const long* arguments)
      : ListFixture(arguments), needle(needleFor(list, kHit)) {
    if (kRole != Role::kPeer) allocationGoal = copyAllocations(needle);
  }
  void run() override { kRemove(list, needle); }
  void restore() override {
    if (kHit && elements != 0 && (list.chkEmpty() != 0 || list.elementList.back() != needle)) {
      list.add(needle);
    }
  }
  const char* disagreement() override {
    restore();
    Elements expected = list.elementList;
    expected.remove(needle);
    kRemove(list, needle);
    const bool agrees = list.elementList == expected;
    restore();
    return unless(agrees, "elements differ");
  }

 private:
  const std::string needle;
};

void removeLibrary(SambaArray& list, const std::string& text) { list.remove(text); }
void removeFloorBytes(SambaArray& list, const std::string& text) {
  bench::floors::removeBytes(list.elementList, text);
}
void removeFloorMemcmp(SambaArray& list, const std::string& text) {
  bench::floors::removeMemcmp(list.elementList, text);
}
void removeStd(SambaArray& list, const std::string& text) {
  bench::peers::removeListRemove(list.elementList, text);
}

long sizeLibrary(SambaArray& list) { return list.size(); }
long sizeFloor(SambaArray& list) { return bench::floors::size(list.elementList); }
long sizeDistance(SambaArray& list) { return bench::peers::sizeDistance(list.elementList); }

template <long (*kCount)(SambaArray&)>
class SizeCase : public ListFixture {
 public:
  explicit SizeCase(const long* arguments) : ListFixture(arguments) { allocationGoal = 0; }
  void run() override {
    const long count = kCount(list);
    keep(&count);
  }
  const char* disagreement() override { return unless(kCount(list) == elements, "count"); }
};

// removeChars and strip: edits of a caller's text in place. The pattern is
// null for strip.

using Edit = void (*)(SambaArray&, std::string&, const char*);

void removeCharsLibrary(SambaArray& list, std::string& text, const char* pattern) {
  list.removeChars(text, pattern);
}
template <void (*kFunction)(std::string&, const char*)>
void removeCharsOther(SambaArray& /*unused*/, std::string& text, const char* pattern) {
  kFunction(text, pattern);
}
void stripLibrary(SambaArray& /*unused*/, std::string& text, const char* /*unused*/) {
  strip(text);
}
template <void (*kFunction)(std::string&)>
void stripOther(SambaArray& /*unused*/, std::string& text, const char* /*unused*/) {
  kFunction(text);
}

// Puts the bytes of `text` in the first 16 of a 64-byte line, in every case
// alike: what memchr and memmove cost depends on where a text begins, and
// the heap would otherwise place each case's text elsewhere. A text kept in
// the string itself stays where it is.
void alignText(std::string& text) {
  const auto offset = [&text] { return reinterpret_cast<std::uintptr_t>(text.data()) % 64; };
  std::vector<std::string> held;  // the blocks tried, until the end
  for (int tries = 0; tries < 256 && offset() >= 16 && text.size() > kInlineCapacity; ++tries) {
    held.emplace_back(text.data(), text.size());
    text.swap(held.back());
  }
}

template <Edit kEdit, Role kRole>
class EditCase : public Fixture {
 public:
  EditCase(const std::string& input, const char* pattern)
      : original(input), text(input.data(), input.size()), pattern(pattern ? pattern : "") {
    bytes = input.size();
    if (kRole != Role::kPeer) allocationGoal = 0;
    alignText(text);
  }
  void restore() override { text.assign(original.data(), original.size()); }
  void run() override { kEdit(unused, text, patternOrNull()); }
  const char* disagreement() override {
    std::string expected = original;
    if (patternOrNull() != nullptr) {
      reference::removeChars(expected, pattern.c_str());
    } else {
      reference::strip(expected);
    }
    restore();
    kEdit(unused, text, patternOrNull());
    const bool agrees = text == expected;
    restore();
    return unless(agrees, "text differs");
  }

 private:
  const char* patternOrNull() const { return pattern.empty() ? nullptr : pattern.c_str(); }
  const std::string original;
  std::string text;
  const std::string pattern;
  SambaArray unused;
};

template <Edit kEdit, Role kRole, bool kDense>
Fixture* removeChars(const long* arguments) {
  return new EditCase<kEdit, kRole>(removeCharsText(arguments[0], arguments[1], kDense),
                                    arguments[1] == 1 ? "-" : "--");
}
template <Edit kEdit, Role kRole>
Fixture* sparse(const long* arguments) {
  return removeChars<kEdit, kRole, false>(arguments);
}
template <Edit kEdit, Role kRole>
Fixture* dense(const long* arguments) {
  return removeChars<kEdit, kRole, true>(arguments);
}

// On a typed setting: a blank, which every such text holds; ", " (or, with
// one field, the text's first two bytes); ";" and ",,", which none holds,
// though the second begins with a byte that most do.
std::string typedPattern(const std::string& text, long patternBytes, bool hit) {
  if (!hit) return patternBytes == 1 ? ";" : ",,";
  if (patternBytes == 1) return " ";
  return text.find(", ") != std::string::npos || text.size() < 2 ? ", " : text.substr(0, 2);
}
template <Edit kEdit, Role kRole, bool kHit>
Fixture* typedRemoveChars(const long* arguments) {
  const std::string text = typedText(arguments[0], arguments[1]);
  return new EditCase<kEdit, kRole>(text, typedPattern(text, arguments[2], kHit).c_str());
}

template <Edit kEdit, Role kRole>
Fixture* makeStrip(const long* arguments) {
  return new EditCase<kEdit, kRole>(stripText(arguments[0], arguments[1]), nullptr);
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

using bench::floors::removeCharsBytes;
using bench::floors::removeCharsPattern;
using bench::floors::removeCharsScan;
using bench::peers::removeCharsEraseRemove;
using bench::peers::removeCharsReference;
constexpr Role kLib = Role::kLibrary;
constexpr Role kFloor = Role::kFloor;
constexpr Role kPeer = Role::kPeer;

template <Edit kEdit, Role kRole>
Fixture* typedHit(const long* arguments) {
  return typedRemoveChars<kEdit, kRole, true>(arguments);
}
template <Edit kEdit, Role kRole>
Fixture* typedMiss(const long* arguments) {
  return typedRemoveChars<kEdit, kRole, false>(arguments);
}

const bench::Subject kSubjects[] = {
    {"baseline", "empty", Shapes::kNone, make<Empty>},

    {"parse", "library", Shapes::kList, make<ParseCase<Parsed, parseLibrary>>},
    {"parse", "floor", Shapes::kList, make<ParseFloor<false>>},
    {"parse", "istringstream", Shapes::kList,
     make<ParseCase<Elements, bench::peers::parseIstringstream>>},
    {"parse", "boost", Shapes::kList, make<ParseCase<Elements, bench::peers::parseBoost>>},
    {"parse", "absl", Shapes::kList, make<ParseCase<Elements, bench::peers::parseAbsl>>},
    {"parse", "reference", Shapes::kList, make<ParseCase<Elements, bench::peers::parseReference>>},

    {"splitArrayStr", "library", Shapes::kList, make<SplitCase<kLib>>},
    {"splitArrayStr", "floor", Shapes::kList, make<ParseFloor<true>>},
    {"splitArrayStr", "reference", Shapes::kList, make<SplitCase<kPeer>>},

    {"toString", "library", Shapes::kList, make<RenderCase<renderLibrary>>},
    {"toString", "floor.fill", Shapes::kList, make<RenderFloor<bench::floors::toStringFill>>},
    {"toString", "floor.append", Shapes::kList, make<RenderFloor<bench::floors::toStringAppend>>},
    {"toString", "ostringstream", Shapes::kList, make<RenderCase<renderOstringstream>>},
    {"toString", "StrJoin", Shapes::kList, make<RenderCase<renderStrJoin>>},
    {"toString", "reference", Shapes::kList, make<RenderCase<renderReference>>},

    {"toArray", "library", Shapes::kList, make<ToArrayCase<kLib>>},
    {"toArray", "floor", Shapes::kList, make<ToArrayCase<kFloor>>},
    {"toArray", "strdup", Shapes::kList, make<ToArrayCase<kPeer>>},

    {"add", "library", Shapes::kList, make<AddCase<kLib>>},
    {"add", "floor", Shapes::kList, make<AddCase<kFloor>>},
    {"add", "push_back", Shapes::kList, make<AddCase<kPeer>>},

    {"isPresent/last", "library", Shapes::kList, make<FindCase<findLibrary, kLib, true>>},
    {"isPresent/last", "floor.bytes", Shapes::kList, make<FindCase<findFloorBytes, kFloor, true>>},
    {"isPresent/last", "floor.memcmp", Shapes::kList,
     make<FindCase<findFloorMemcmp, kFloor, true>>},
    {"isPresent/last", "std::find", Shapes::kList, make<FindCase<findStd, kPeer, true>>},
    {"isPresent/miss", "library", Shapes::kList, make<FindCase<findLibrary, kLib, false>>},
    {"isPresent/miss", "floor.bytes", Shapes::kList, make<FindCase<findFloorBytes, kFloor, false>>},
    {"isPresent/miss", "floor.memcmp", Shapes::kList,
     make<FindCase<findFloorMemcmp, kFloor, false>>},
    {"isPresent/miss", "std::find", Shapes::kList, make<FindCase<findStd, kPeer, false>>},
    {"remove/last", "library", Shapes::kList, make<RemoveCase<removeLibrary, kLib, true>>},
    {"remove/last", "floor.bytes", Shapes::kList, make<RemoveCase<removeFloorBytes, kFloor, true>>},
    {"remove/last", "floor.memcmp", Shapes::kList,
     make<RemoveCase<removeFloorMemcmp, kFloor, true>>},
    {"remove/last", "list::remove", Shapes::kList, make<RemoveCase<removeStd, kPeer, true>>},
    {"remove/miss", "library", Shapes::kList, make<RemoveCase<removeLibrary, kLib, false>>},
    {"remove/miss", "floor.bytes", Shapes::kList,
     make<RemoveCase<removeFloorBytes, kFloor, false>>},
    {"remove/miss", "floor.memcmp", Shapes::kList,
     make<RemoveCase<removeFloorMemcmp, kFloor, false>>},
    {"remove/miss", "list::remove", Shapes::kList, make<RemoveCase<removeStd, kPeer, false>>},

    {"size", "library", Shapes::kElements, make<SizeCase<sizeLibrary>>},
    {"size", "floor", Shapes::kElements, make<SizeCase<sizeFloor>>},
    {"size", "std::distance", Shapes::kElements, make<SizeCase<sizeDistance>>},

    {"removeChars/sparse", "library", Shapes::kRemoveChars, sparse<removeCharsLibrary, kLib>},
    {"removeChars/sparse", "floor.scan", Shapes::kRemoveChars,
     sparse<removeCharsOther<removeCharsScan>, kFloor>},
    {"removeChars/sparse", "floor.bytes", Shapes::kRemoveChars,
     sparse<removeCharsOther<removeCharsBytes>, kFloor>},
    {"removeChars/sparse", "floor.pattern", Shapes::kRemoveChars,
     sparse<removeCharsOther<removeCharsPattern>, kFloor>},
    {"removeChars/sparse", "erase-remove", Shapes::kRemoveChars,
     sparse<removeCharsOther<removeCharsEraseRemove>, kPeer>},
    {"removeChars/sparse", "reference", Shapes::kRemoveChars,
     sparse<removeCharsOther<removeCharsReference>, kPeer>},

    {"removeChars/dense", "library", Shapes::kRemoveChars, dense<removeCharsLibrary, kLib>},
    {"removeChars/dense", "floor.scan", Shapes::kRemoveChars,
     dense<removeCharsOther<removeCharsScan>, kFloor>},
    {"removeChars/dense", "floor.bytes", Shapes::kRemoveChars,
     dense<removeCharsOther<removeCharsBytes>, kFloor>},
    {"removeChars/dense", "floor.pattern", Shapes::kRemoveChars,
     dense<removeCharsOther<removeCharsPattern>, kFloor>},
    {"removeChars/dense", "erase-remove", Shapes::kRemoveChars,
     dense<removeCharsOther<removeCharsEraseRemove>, kPeer>},
    {"removeChars/dense", "reference", Shapes::kRemoveChars,
     dense<removeCharsOther<removeCharsReference>, kPeer>},

    {"removeChars/hit", "library", Shapes::kTypedRemoveChars, typedHit<removeCharsLibrary, kLib>},
    {"removeChars/hit", "floor.scan", Shapes::kTypedRemoveChars,
     typedHit<removeCharsOther<removeCharsScan>, kFloor>},
    {"removeChars/hit", "floor.bytes", Shapes::kTypedRemoveChars,
     typedHit<removeCharsOther<removeCharsBytes>, kFloor>},
    {"removeChars/hit", "floor.pattern", Shapes::kTypedRemoveChars,
     typedHit<removeCharsOther<removeCharsPattern>, kFloor>},
    {"removeChars/hit", "erase-remove", Shapes::kTypedRemoveChars,
     typedHit<removeCharsOther<removeCharsEraseRemove>, kPeer>},
    {"removeChars/hit", "reference", Shapes::kTypedRemoveChars,
     typedHit<removeCharsOther<removeCharsReference>, kPeer>},

    {"removeChars/miss", "library", Shapes::kTypedRemoveChars, typedMiss<removeCharsLibrary, kLib>},
    {"removeChars/miss", "floor.scan", Shapes::kTypedRemoveChars,
     typedMiss<removeCharsOther<removeCharsScan>, kFloor>},
    {"removeChars/miss", "floor.bytes", Shapes::kTypedRemoveChars,
     typedMiss<removeCharsOther<removeCharsBytes>, kFloor>},
    {"removeChars/miss", "floor.pattern", Shapes::kTypedRemoveChars,
     typedMiss<removeCharsOther<removeCharsPattern>, kFloor>},
    {"removeChars/miss", "erase-remove", Shapes::kTypedRemoveChars,
     typedMiss<removeCharsOther<removeCharsEraseRemove>, kPeer>},
    {"removeChars/miss", "reference", Shapes::kTypedRemoveChars,
     typedMiss<removeCharsOther<removeCharsReference>, kPeer>},

    {"strip", "library", Shapes::kStrip, makeStrip<stripLibrary, kLib>},
    {"strip", "floor", Shapes::kStrip, makeStrip<stripOther<bench::floors::strip>, kFloor>},
    {"strip", "erase", Shapes::kStrip, makeStrip<stripOther<bench::peers::stripErase>, kPeer>},
    {"strip", "boost", Shapes::kStrip, makeStrip<stripOther<bench::peers::stripBoost>, kPeer>},
    {"strip", "absl", Shapes::kStrip, makeStrip<stripOther<bench::peers::stripAbsl>, kPeer>},
    {"strip", "reference", Shapes::kStrip,
     makeStrip<stripOther<bench::peers::stripReference>, kPeer>},
};

}  // namespace

const bench::Subject* bench::subjects(std::size_t& count) {
  count = std::size(kSubjects);
  return kSubjects;
}
