// The benchmark inputs, generated deterministically so that every run, on
// every machine and in both builds, measures the same bytes.

#ifndef ORVANDEL_BENCH_INPUTS_H
#define ORVANDEL_BENCH_INPUTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A fixed-seed linear congruential generator: the inputs must not depend on
// the standard library's distributions, which differ between versions.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : state_(seed) {}

  std::uint32_t below(std::uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_ >> 8) * bound) >> 24);
  }

  char letter() { return static_cast<char>('a' + below(26)); }

 private:
  std::uint32_t state_;
};

struct ListInput {
  std::string name;
  std::string text;
  std::size_t fields;
};

// Six fields the way people type them: blanks around some, a field of
// blanks only, and an empty run between two commas.
inline const char* shortSettingsValue() {
  return "homes, printers , ,,netlogon,  profiles ,public";
}

// `count` fields of minimumLength..maximumLength lower-case letters, written
// the way toString writes them back: a leading blank, ", " between fields.
inline std::string generatedList(std::size_t count, std::uint32_t minimumLength,
                                 std::uint32_t maximumLength, std::uint32_t seed) {
  Generator generator(seed);
  std::string text = " ";
  for (std::size_t field = 0; field < count; ++field) {
    if (field != 0) text += ", ";
    const std::uint32_t length = minimumLength + generator.below(maximumLength - minimumLength + 1);
    for (std::uint32_t i = 0; i < length; ++i) text += generator.letter();
  }
  return text;
}

inline std::vector<ListInput> listInputs() {
  return {
      {"short", shortSettingsValue(), 6},
      {"1000x8", generatedList(1000, 6, 10, 1), 1000},
      {"100000x8", generatedList(100000, 6, 10, 2), 100000},
      {"1000x40", generatedList(1000, 32, 48, 3), 1000},
  };
}

enum class Density {
  kHalf,       // about half the positions start a match
  kOnePerKiB,  // one position in each KiB does
  kEvery,      // every position that can does: the worst case
};

// A text of `bytes` bytes for removeChars with the pattern "-" or "---".
// Letters never match; dashes are placed to give the density asked for.
inline std::string removeCharsText(std::size_t bytes, std::size_t patternLength, Density density,
                                   std::uint32_t seed) {
  Generator generator(seed);
  std::string text(bytes, '-');
  if (density == Density::kEvery) return text;
  for (std::size_t i = 0; i < bytes; ++i) {
    if (density == Density::kHalf) {
      // A position starts "---" when it and the next two are dashes: a dash
      // chance of 0.79 makes that 0.79^3, about one half.
      const std::uint32_t dashPerMille = patternLength == 1 ? 500 : 794;
      text[i] = generator.below(1000) < dashPerMille ? '-' : generator.letter();
    } else {
      text[i] = generator.letter();
    }
  }
  if (density == Density::kOnePerKiB) {
    for (std::size_t at = 512; at + patternLength <= bytes; at += 1024) {
      text.replace(at, patternLength, patternLength, '-');
    }
  }
  return text;
}

}  // namespace bench

#endif  // ORVANDEL_BENCH_INPUTS_H
