// The table of measured cases: one per (operation, input, implementation).
// The callgrind driver and the Google Benchmark binary run the same table,
// so both measure the same work on the same bytes.

#ifndef ORVANDEL_BENCH_CASES_H
#define ORVANDEL_BENCH_CASES_H

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "implementations.h"
#include "inputs.h"
#include "reference_model.h"
#include "orvandel/SambaArray.h"

namespace bench {

// Everything one run of a case may need. prepare fills it, measure does the
// one operation being counted, and the fixture is destroyed after the
// measurement: building the input and releasing the result are never counted
// (except in toArray+free, where releasing is the point).
struct Fixture {
  // Engaged by prepare or, in the library's parse case, by the measured constructor itself. The
  // lambdas that use it dereference it unchecked, so a new case must be paired with a prepare that
  // emplaces it.
  std::optional<SambaArray> array;
  std::list<std::string> elements;
  // Holds the text to parse or append, the needle in the search cases, and for strip and
  // removeChars both the input and, after measure, the edited result.
  std::string text;
  std::string rendered;
  // Owned by the fixture: an array from malloc whose blockCount entries are each from malloc too.
  // The two fields must be set together, or the destructor frees too few strings or reads past the
  // array.
  char** block = nullptr;
  std::size_t blockCount = 0;
  int answer = 0;

  Fixture() = default;
  // A copy would share block, and both destructors would free it. Declaring this also leaves the
  // type without a move, so callbacks take the fixture by reference.
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  // In the cases that never set block, the count is 0 and free(nullptr) does nothing, so no flag
  // is needed to tell them apart.
  ~Fixture() {
    for (std::size_t i = 0; i < blockCount; ++i) std::free(block[i]);
    std::free(block);
  }
};

// One row of the table. The three callbacks run in the order prepare, measure, result on the same
// fixture. They may be run many times, each time on a new fixture, so they must not change
// anything outside it.
struct Case {
  std::string operation;
  std::string input;
  std::string implementation;
  // Size of the input text, not of a needle. The callgrind driver picks its number of runs from
  // it: 20 up to 2048 bytes, then 3 up to 65536, then usually 1.
  std::size_t inputBytes = 0;
  std::function<void(Fixture&)> prepare;
  std::function<void(Fixture&)> measure;
  // The result as one text, compared between implementations by the
  // driver's check mode; empty when the case leaves nothing to compare.
  std::function<std::string(Fixture&)> result;

  // The driver matches --filter against this text and appends two more fields with the same
  // separator, so a '|' inside a name would shift the fields of the dump label.
  std::string label() const { return operation + "|" + input + "|" + implementation; }
};

// The count comes first and each element follows its own separator, so an empty list ("0") differs
// from a list with one empty string ("1\x1f"). The elements "a" and "b" give "2", then \x1f and
// "a", then \x1f and "b".
inline std::string describe(const std::list<std::string>& elements) {
  std::string description = std::to_string(elements.size());
  for (const std::string& element : elements) description += "\x1f" + element;
  return description;
}

struct StripInput {
  std::string name;
  std::string text;
};

struct RemoveCharsInput {
  std::string name;
  std::string text;
  // Points to a string literal, so it stays valid after the table of patterns it was taken from is
  // gone.
  const char* pattern;
  bool literalFeasible;  // the literal algorithm is quadratic
};

inline const std::vector<ListInput>& listInputsOnce() {
  // Built on the first call and never changed afterwards. The cases keep pointers to these
  // elements, so the vector must outlive them and must not reallocate.
  static const std::vector<ListInput> inputs = listInputs();
  return inputs;
}

inline const std::vector<StripInput>& stripInputsOnce() {
  static const std::vector<StripInput> inputs = [] {
    std::string forty = "  " + generatedList(1, 36, 36, 4).substr(1) + "  ";
    // Puts a blank inside the text as well as at its ends. Stripping touches only the ends, so an
    // implementation that also drops inner blanks gives a different result in check mode.
    forty[20] = ' ';
    // The inputs cover a short field with 3 blanks before and 2 after, a medium one, and a large
    // one of 8 + 65520 + 8 = 65536 bytes, where moving the kept bytes forward dominates the work.
    return std::vector<StripInput>{
        {"field", "   printers  "},
        {"40B", forty},
        {"64KiB", std::string(8, ' ') + std::string(65536 - 16, 'x') + std::string(8, ' ')},
    };
  }();
  return inputs;
}

inline const std::vector<RemoveCharsInput>& removeCharsInputsOnce() {
  static const std::vector<RemoveCharsInput> inputs = [] {
    std::vector<RemoveCharsInput> made;
    const struct {
      const char* name;
      Density density;
    } densities[] = {
        {"half", Density::kHalf}, {"1perKiB", Density::kOnePerKiB}, {"every", Density::kEvery}};
    const struct {
      const char* name;
      std::size_t bytes;
    } sizes[] = {{"1KiB", 1024}, {"64KiB", 65536}, {"1MiB", 1048576}};
    const char* const patterns[] = {"-", "---"};
    // Each input takes the next seed, 10 to 27 for the 3 * 2 * 3 = 18 combinations. Inserting a
    // density, pattern or size before the end shifts the seeds of those that follow, and so
    // changes their texts.
    std::uint32_t seed = 10;
    for (const auto& density : densities) {
      for (const char* pattern : patterns) {
        for (const auto& size : sizes) {
          const std::size_t patternLength = std::char_traits<char>::length(pattern);
          // Names read like "half/---/64KiB"; the size stays last because isSmallest looks for the
          // ending "/1KiB". The last field is false only for the 1 MiB texts with density half or
          // every, 4 of the 18 inputs.
          made.push_back({std::string(density.name) + "/" + pattern + "/" + size.name,
                          removeCharsText(size.bytes, patternLength, density.density, seed++),
                          pattern, size.bytes < 1048576 || density.density == Density::kOnePerKiB});
        }
      }
    }
    return made;
  }();
  return inputs;
}

// All cases, in table order. absl is only in the x86_64 build (Debian ships
// it for x86_64 only here).
inline std::vector<Case> makeCases() {
  std::vector<Case> cases;
  // Rows keep the order of these calls. Check mode stores the library's result when it meets that
  // row and compares later rows with it, so for each operation and input the library must be added
  // before the others.
  auto add = [&cases](std::string operation, std::string input, std::string implementation,
                      std::size_t bytes, std::function<void(Fixture&)> prepare,
                      std::function<void(Fixture&)> measure,
                      std::function<std::string(Fixture&)> result) {
    cases.push_back({std::move(operation), std::move(input), std::move(implementation), bytes,
                     std::move(prepare), std::move(measure), std::move(result)});
  };

  // The toggles and the call through std::function, subtracted from every
  // other case.
  add(
      "baseline", "none", "none", 0, [](Fixture&) {}, [](Fixture&) {}, nullptr);

  auto arrayList = [](Fixture& fixture) { return describe(fixture.array->elementList); };
  // For the parse cases that fill a bare list and build no SambaArray. It goes through describe
  // like arrayList, so both kinds of result compare as equal text.
  auto plainList = [](Fixture& fixture) { return describe(fixture.elements); };
  auto renderedText = [](Fixture& fixture) { return fixture.rendered; };
  auto editedText = [](Fixture& fixture) { return fixture.text; };
  auto answer = [](Fixture& fixture) { return std::to_string(fixture.answer); };

  for (const ListInput& input : listInputsOnce()) {
    // The lambdas run after makeCases has returned, so they capture this pointer into the static
    // inputs and nothing that lives on this stack frame.
    const ListInput* in = &input;
    const std::size_t bytes = input.text.size();
    auto text = [in](Fixture& fixture) { fixture.text = in->text; };
    // Builds the array before counting starts, so the cases using it measure only the operation on
    // a list that is already parsed.
    auto parsed = [in](Fixture& fixture) { fixture.array.emplace(in->text.c_str()); };

    // Construction from a C string: the library also pays for strlen; the
    // others are given the length.
    add(
        "parse", input.name, "library", bytes, text,
        [](Fixture& fixture) { fixture.array.emplace(fixture.text.c_str()); }, arrayList);
    add(
        "parse", input.name, "floor", bytes, text,
        [](Fixture& fixture) {
          floors::appendFields(fixture.elements, fixture.text.data(), fixture.text.size());
        },
        plainList);
    add(
        "parse", input.name, "istringstream", bytes, text,
        [](Fixture& fixture) { peers::appendStream(fixture.elements, fixture.text); }, plainList);
    add(
        "parse", input.name, "boost", bytes, text,
        [](Fixture& fixture) { peers::appendBoost(fixture.elements, fixture.text); }, plainList);
#if ORVANDEL_BENCH_WITH_ABSL
    add(
        "parse", input.name, "absl", bytes, text,
        [](Fixture& fixture) { peers::appendAbsl(fixture.elements, fixture.text); }, plainList);
#endif
    add(
        "parse", input.name, "literal", bytes, text,
        [](Fixture& fixture) { reference::splitArrayStr(fixture.elements, fixture.text); },
        plainList);

    // Appending onto a list that already holds the short value's elements.
    // The by-value text is the caller's copy, made before the count starts.
    auto onto = [in](Fixture& fixture) {
      // The driver's allocation check assumes this value parses to 6 elements and leaves them out
      // of what the append may allocate. Changing the value means changing that constant too.
      fixture.array.emplace(shortSettingsValue());
      fixture.text = in->text;
    };
    // Moving the text hands over its buffer, so no copy is counted. The text is unspecified
    // afterwards, which is why the result is read from the list alone.
    add(
        "splitArrayStr", input.name, "library", bytes, onto,
        [](Fixture& fixture) { fixture.array->splitArrayStr(std::move(fixture.text)); }, arrayList);
    add(
        "splitArrayStr", input.name, "floor", bytes, onto,
        [](Fixture& fixture) {
          // Appends straight into the array's own list, so it starts from the same elements as the
          // library and arrayList can read the result.
          floors::appendFields(fixture.array->elementList, fixture.text.data(),
                               fixture.text.size());
        },
        arrayList);
    add(
        "splitArrayStr", input.name, "istringstream", bytes, onto,
        [](Fixture& fixture) { peers::appendStream(fixture.array->elementList, fixture.text); },
        arrayList);
    add(
        "splitArrayStr", input.name, "boost", bytes, onto,
        [](Fixture& fixture) { peers::appendBoost(fixture.array->elementList, fixture.text); },
        arrayList);
#if ORVANDEL_BENCH_WITH_ABSL
    add(
        "splitArrayStr", input.name, "absl", bytes, onto,
        [](Fixture& fixture) { peers::appendAbsl(fixture.array->elementList, fixture.text); },
        arrayList);
#endif
    add(
        "splitArrayStr", input.name, "literal", bytes, onto,
        [](Fixture& fixture) { reference::splitArrayStr(fixture.array->elementList, fixture.text); },
        arrayList);

    // The result is moved into the fixture and released with it, outside the count. The allocation
    // check also reads its length there, to decide whether one allocation or none is expected.
    add(
        "toString", input.name, "library", bytes, parsed,
        [](Fixture& fixture) { fixture.rendered = fixture.array->toString(); }, renderedText);
    add(
        "toString", input.name, "floor", bytes, parsed,
        [](Fixture& fixture) { fixture.rendered = floors::render(fixture.array->elementList); },
        renderedText);
    add(
        "toString", input.name, "ostringstream", bytes, parsed,
        [](Fixture& fixture) {
          fixture.rendered = peers::renderStream(fixture.array->elementList);
        },
        renderedText);
#if ORVANDEL_BENCH_WITH_ABSL
    add(
        "toString", input.name, "StrJoin", bytes, parsed,
        [](Fixture& fixture) { fixture.rendered = peers::renderJoin(fixture.array->elementList); },
        renderedText);
#endif
    add(
        "toString", input.name, "literal", bytes, parsed,
        [](Fixture& fixture) { fixture.rendered = reference::toString(fixture.array->elementList); },
        renderedText);

    // Gives no count up front, but the separator before each string shows how many there are, even
    // when some are empty. It must run before the fixture is destroyed, which frees the strings.
    auto copies = [](Fixture& fixture) {
      std::string joined;
      for (std::size_t i = 0; i < fixture.blockCount; ++i)
        joined += "\x1f" + std::string(fixture.block[i]);
      return joined;
    };
    add(
        "toArray", input.name, "library", bytes, parsed,
        [](Fixture& fixture) {
          fixture.block = fixture.array->toArray();
          // Has to be set here, since the destructor and copies depend on it. The floor reads the
          // size in the same way, so the extra cost falls on both sides.
          fixture.blockCount = fixture.array->elementList.size();
        },
        copies);
    add(
        "toArray", input.name, "floor", bytes, parsed,
        [](Fixture& fixture) {
          fixture.block = floors::toArray(fixture.array->elementList);
          fixture.blockCount = fixture.array->elementList.size();
        },
        copies);
    // Does the destructor's work inside the measured call. These cases leave fixture.block null,
    // so nothing is freed a second time.
    auto freeAll = [](char** block, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) std::free(block[i]);
      std::free(block);
    };
    add(
        "toArray+free", input.name, "library", bytes, parsed,
        [freeAll](Fixture& fixture) {
          freeAll(fixture.array->toArray(), fixture.array->elementList.size());
        },
        nullptr);
    add(
        "toArray+free", input.name, "floor", bytes, parsed,
        [freeAll](Fixture& fixture) {
          freeAll(floors::toArray(fixture.array->elementList), fixture.array->elementList.size());
        },
        nullptr);

    // Needles: the first element, the last one, and the last one with its
    // last byte changed, which no element has: every element of its length
    // is then compared byte by byte.
    std::list<std::string> elements = reference::parse(input.text);
    // Requires an input with at least one element and a last element that is not empty, as back()
    // is undefined on an empty list or string.
    std::string missing = elements.back();
    // Changes the needle only if the last element does not already end in 'A'; list inputs must
    // keep to that for the miss cases to miss.
    missing.back() = 'A';
    // The needle for a remove hit is the element at index size / 2, the fourth of six, so nodes
    // are linked on both sides of it in all but very short lists.
    const struct {
      const char* operation;
      std::string needle;
    } searches[] = {{"isPresent first", elements.front()},
                    {"isPresent last", elements.back()},
                    {"isPresent miss", missing},
                    {"remove hit", *std::next(elements.begin(), elements.size() / 2)},
                    {"remove miss", missing}};
    for (const auto& search : searches) {
      // The needle is copied into the lambda because searches is gone by the time the case runs.
      auto withNeedle = [in, needle = search.needle](Fixture& fixture) {
        fixture.array.emplace(in->text.c_str());
        fixture.text = needle;
      };
      // Tells "remove ..." from "isPresent ..." by the first letter. A search of a third kind
      // would fall into the isPresent branch unless this test is extended.
      const bool isRemove = search.operation[0] == 'r';
      if (isRemove) {
        add(
            search.operation, input.name, "library", bytes, withNeedle,
            [](Fixture& fixture) { fixture.array->remove(std::move(fixture.text)); }, arrayList);
        add(
            search.operation, input.name, "floor", bytes, withNeedle,
            [](Fixture& fixture) {
              floors::remove(fixture.array->elementList, std::move(fixture.text));
            },
            arrayList);
      } else {
        add(
            search.operation, input.name, "library", bytes, withNeedle,
            [](Fixture& fixture) {
              // Kept as a number and compared by its decimal text, so 1 and 2 would count as
              // different answers although both are true.
              fixture.answer = fixture.array->isPresent(std::move(fixture.text));
            },
            answer);
        add(
            search.operation, input.name, "floor", bytes, withNeedle,
            [](Fixture& fixture) {
              fixture.answer =
                  floors::isPresent(fixture.array->elementList, std::move(fixture.text));
            },
            answer);
      }
    }

    add(
        "size", input.name, "library", bytes, parsed,
        [](Fixture& fixture) { fixture.answer = fixture.array->size(); }, answer);
    add(
        "size", input.name, "floor", bytes, parsed,
        [](Fixture& fixture) {
          fixture.answer = static_cast<int>(fixture.array->elementList.size());
        },
        answer);
    add(
        "size", input.name, "literal", bytes, parsed,
        [](Fixture& fixture) {
          // Written out: std::distance over a whole std::list reads its size.
          int count = 0;
          const std::list<std::string>& elements = fixture.array->elementList;
          for (auto element = elements.begin(); element != elements.end(); ++element) ++count;
          fixture.answer = count;
        },
        answer);
  }

  for (const StripInput& input : stripInputsOnce()) {
    const StripInput* in = &input;
    // Strip edits the text in place, so each fixture gets a new copy and the shared input stays
    // whole for the next run.
    auto text = [in](Fixture& fixture) { fixture.text = in->text; };
    add(
        "strip", input.name, "library", input.text.size(), text,
        [](Fixture& fixture) { strip(fixture.text); }, editedText);
    add(
        "strip", input.name, "floor", input.text.size(), text,
        [](Fixture& fixture) { floors::strip(fixture.text); }, editedText);
    add(
        "strip", input.name, "boost", input.text.size(), text,
        [](Fixture& fixture) { peers::stripBoost(fixture.text); }, editedText);
    add(
        "strip", input.name, "literal", input.text.size(), text,
        [](Fixture& fixture) { reference::strip(fixture.text); }, editedText);
  }

  for (const RemoveCharsInput& input : removeCharsInputsOnce()) {
    const RemoveCharsInput* in = &input;
    auto text = [in](Fixture& fixture) {
      // The library's removeChars is a member and needs an object, though it works on the text
      // passed to it. The other implementations share this prepare and leave the array unused.
      fixture.array.emplace();
      fixture.text = in->text;
    };
    const char* pattern = input.pattern;
    add(
        "removeChars", input.name, "library", input.text.size(), text,
        [pattern](Fixture& fixture) { fixture.array->removeChars(fixture.text, pattern); },
        editedText);
    add(
        "removeChars", input.name, "floor bytes", input.text.size(), text,
        [pattern](Fixture& fixture) { floors::removeCharsBytes(fixture.text, pattern); },
        editedText);
    add(
        "removeChars", input.name, "floor memchr", input.text.size(), text,
        [pattern](Fixture& fixture) { floors::removeCharsJumps(fixture.text, pattern); },
        editedText);
    // The skipped inputs have no literal row at all, so they are still checked, but only between
    // the library and the floors.
    if (input.literalFeasible) {
      add(
          "removeChars", input.name, "literal", input.text.size(), text,
          [pattern](Fixture& fixture) { reference::removeChars(fixture.text, pattern); }, editedText);
    }
  }
  return cases;
}

// The smallest input of each operation: what the smoke runs use.
inline bool isSmallest(const Case& measured) {
  // Matches by name, so a renamed input silently drops out of the smoke runs. The length test
  // keeps size() - 5 from wrapping on shorter names; "half/-/1KiB" has 11 characters and is
  // compared from index 6.
  return measured.input == "none" || measured.input == "short" || measured.input == "field" ||
         (measured.input.size() > 5 &&
          measured.input.compare(measured.input.size() - 5, 5, "/1KiB") == 0);
}

}  // namespace bench

#endif  // ORVANDEL_BENCH_CASES_H
