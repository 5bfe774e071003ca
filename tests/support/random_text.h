// Random texts over small alphabets of the bytes that matter to the library,
// for the randomized comparisons with the reference model.

#ifndef ORVANDEL_TESTS_SUPPORT_RANDOM_TEXT_H
#define ORVANDEL_TESTS_SUPPORT_RANDOM_TEXT_H

#include <cstddef>
#include <random>
#include <string>

namespace random_text {

// Commas, blanks in runs, a tab, a NUL and a few letters: what parsing,
// trimming and rendering treat differently.
inline const std::string& listBytes() {
  static const std::string kBytes(",, ,  ab\tc\0", 11);
  return kBytes;
}

// A text of 0 to `maxLength` bytes drawn from `alphabet`.
inline std::string randomText(std::mt19937& random, const std::string& alphabet,
                              std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length(random), '\0');
  for (char& byte : text) byte = alphabet[pick(random)];
  return text;
}

}  // namespace random_text

#endif  // ORVANDEL_TESTS_SUPPORT_RANDOM_TEXT_H
