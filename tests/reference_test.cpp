// The library against the reference model (slow transcriptions of its
// documented algorithms), on many random texts made of the bytes that matter
// to them: commas, blank runs, tabs, NUL.

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <string>

#include "orvandel/SambaArray.h"
#include "random_text.h"
#include "reference_model.h"

namespace {

using random_text::listBytes;
using random_text::randomText;

// Runs the library and the reference model side by side on the same random input and asserts that
// they agree. The texts come from the shared random_text helpers, which advance the generator
// passed to them. Each test gets a fresh fixture with the same seed, so its inputs do not depend
// on which tests ran before.
class ReferenceTest : public ::testing::Test {
 protected:
  std::mt19937 random_{20261231};
  static constexpr int kRounds = 20000;
};

TEST_F(ReferenceTest, ParseMatches) {
  for (int round = 0; round < kRounds; ++round) {
    const std::string before = randomText(random_, listBytes(), 6);
    const std::string text = randomText(random_, listBytes(), 40);
    SCOPED_TRACE('"' + before + "\" then \"" + text + '"');
    SambaArray list;
    list.splitArrayStr(before);
    // The second text is parsed onto what the first one left, so appending is compared as well as
    // parsing.
    list.splitArrayStr(text);
    std::list<std::string> expected = reference::parse(before);
    reference::splitArrayStr(expected, text);
    ASSERT_EQ(list.elementList, expected);
    // Both sides get a C string here, so both stop at the first NUL in the text.
    ASSERT_EQ(SambaArray(text.c_str()).elementList, reference::parse(text.c_str()));
  }
}

TEST_F(ReferenceTest, StripMatches) {
  for (int round = 0; round < kRounds; ++round) {
    const std::string original = randomText(random_, listBytes(), 12);
    SCOPED_TRACE('"' + original + '"');
    std::string text = original;
    std::string expected = original;
    reference::strip(expected);
    strip(text);
    ASSERT_EQ(text, expected);
  }
}

TEST_F(ReferenceTest, RenderMatches) {
  std::uniform_int_distribution<int> count(0, 6);
  for (int round = 0; round < kRounds; ++round) {
    SambaArray list;
    for (int n = count(random_); n > 0; --n) list.add(randomText(random_, listBytes(), 20));
    ASSERT_EQ(list.toString(), reference::toString(list.elementList));
  }
}

// Only the first byte of a match goes, and the search resumes at that position: "aab" without "ab"
// matches at 1, becomes "ab", and the search from 1 finds nothing more, so the "ab" now at 0
// stays.
TEST_F(ReferenceTest, RemoveCharsMatches) {
  const std::string textBytes("aab-\0", 5);  // a NUL in the text is an ordinary byte
  SambaArray list;
  for (int round = 0; round < kRounds; ++round) {
    const std::string original = randomText(random_, textBytes, 30);
    std::string pattern = randomText(random_, "ab-", 4);
    if (pattern.empty()) pattern = "a";
    SCOPED_TRACE('"' + original + "\" without \"" + pattern + '"');
    std::string text = original;
    std::string expected = original;
    list.removeChars(text, pattern.c_str());
    reference::removeChars(expected, pattern.c_str());
    ASSERT_EQ(text, expected);
  }
}

}  // namespace
