// The library against slow transcriptions of its documented algorithms, on
// many random texts made of the bytes that matter to them.

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <string>

#include "reference_model.h"
#include "orvandel/SambaArray.h"

namespace {

// Feeds random texts to SambaArray and strip, and to the plain versions in namespace reference,
// and asserts equal results. Inputs come from randomText, and a test stops at its first mismatch.
// gtest builds a new fixture for each test, so random_ restarts from the same seed and a failing
// round fails again on the next run.
class LiteralTest : public ::testing::Test {
 protected:
  // The alphabet must not be empty, or size() - 1 would wrap. A byte listed twice is drawn twice
  // as often.
  std::string randomText(const std::string& alphabet, std::size_t maxLength) {
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(length(random_), '\0');
    for (char& c : text) c = alphabet[pick(random_)];
    return text;
  }

  std::mt19937 random_{20261231};
  static constexpr int kRounds = 20000;
  // Ten written bytes and the literal's terminator make the 11; with the NUL added, two of the 12
  // bytes are NUL.
  const std::string listBytes_{std::string(",, ,  ab\tc", 11) + std::string(1, '\0')};
};

TEST_F(LiteralTest, ParseMatches) {
  for (int round = 0; round < kRounds; ++round) {
    const std::string before = randomText(listBytes_, 6);
    const std::string text = randomText(listBytes_, 40);
    SambaArray list;
    list.splitArrayStr(before);
    list.splitArrayStr(text);
    std::list<std::string> expected = reference::parse(before);
    reference::splitArrayStr(expected, text);
    ASSERT_EQ(list.elementList, expected) << '"' << before << "\" then \"" << text << '"';

    const std::string cText = text.c_str();
    ASSERT_EQ(SambaArray(text.c_str()).elementList, reference::parse(cText)) << '"' << cText << '"';
  }
}

TEST_F(LiteralTest, StripMatches) {
  for (int round = 0; round < kRounds; ++round) {
    std::string text = randomText(listBytes_, 12);
    std::string expected = text;
    reference::strip(expected);
    const std::string original = text;
    strip(text);
    ASSERT_EQ(text, expected) << '"' << original << '"';
  }
}

TEST_F(LiteralTest, RenderMatches) {
  for (int round = 0; round < kRounds; ++round) {
    SambaArray list;
    std::uniform_int_distribution<int> count(0, 6);
    // add stores texts untrimmed, so elements here can hold commas and outer blanks that parsing
    // would never leave in them.
    for (int n = count(random_); n > 0; --n) list.add(randomText(listBytes_, 20));
    ASSERT_EQ(list.toString(), reference::toString(list.elementList));
  }
}

TEST_F(LiteralTest, RemoveCharsMatches) {
  SambaArray list;
  for (int round = 0; round < kRounds; ++round) {
    const std::string original = randomText("aab-", 30);
    std::string pattern = randomText("ab-", 4);
    // An empty pattern is found even in an empty text, so the reference loop would never end.
    if (pattern.empty()) pattern = "a";
    std::string text = original;
    std::string expected = original;
    list.removeChars(text, pattern.c_str());
    reference::removeChars(expected, pattern.c_str());
    ASSERT_EQ(text, expected) << '"' << original << "\" without \"" << pattern << '"';
  }
}

}  // namespace
