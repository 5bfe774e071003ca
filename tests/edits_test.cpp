// The edits of a caller's text: strip and removeChars.

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "orvandel/SambaArray.h"
#include "reference_model.h"

namespace {

using Elements = std::list<std::string>;

TEST(StripTest, TrimsBlanksOnlyAtBothEnds) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},         {"   ", ""},        {" ", ""},
      {" a b ", "a b"}, {"a", "a"},         {"  a", "a"},
      {"a  ", "a"},     {"\ta\t", "\ta\t"}, {" \t ", "\t"},
      {"\n", "\n"},     {"a  b", "a  b"},   {std::string(" \0 ", 3), std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.text + '"');
    std::string text = c.text;
    strip(text);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(RemoveCharsTest, ErasesTheFirstCharacterOfEveryOccurrence) {
  const struct {
    std::string text;
    const char* pattern;
    std::string expected;
  } cases[] = {
      {"a-b-c", "-", "abc"},
      {"abc", "-", "abc"},
      {"xAByAB", "AB", "xByB"},
      {"AAB", "AB", "AB"},
      {"AAAA", "AA", "A"},
      {"ABAB", "ABA", "BAB"},
      {"----", "-", ""},
      {"", "-", ""},
      {"A", "AB", "A"},
      {"AB", "AB", "B"},
      {"tail AB", "AB", "tail B"},
      {"abcabc", "abc", "bcbc"},
      {std::string("a\0b\0", 4), "b", std::string("a\0\0", 3)},
      {"a\tb", "\t", "ab"},
  };
  SambaArray list("untouched");
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.text + "\" without \"" + c.pattern + '"');
    std::string text = c.text;
    list.removeChars(text, c.pattern);
    EXPECT_EQ(text, c.expected);
  }
  EXPECT_EQ(list.elementList, Elements{"untouched"});
}

TEST(RemoveCharsTest, NullOrEmptyPatternLeavesTheTextAlone) {
  SambaArray list;
  std::string text = "a,b";
  list.removeChars(text, "");
  EXPECT_EQ(text, "a,b");
  list.removeChars(text, nullptr);
  EXPECT_EQ(text, "a,b");
}

// Bytes of 0x80 and up, where a char is signed: one, two and three byte
// patterns in dense runs (matches within a few bytes of each other, the
// block path) and far apart, against the plain model.
TEST(RemoveCharsTest, HighBytesMatchInDenseRunsAsFarApart) {
  std::string denseHigh;
  std::string sparseHigh;
  for (int i = 0; i < 48; ++i) {
    denseHigh += i % 3 == 0 ? "\x80" : i % 3 == 1 ? "\xff" : "a";
    sparseHigh += std::string(20, 'a') + "\x80\xff";
  }
  const std::string mixed = denseHigh + sparseHigh + denseHigh;
  SambaArray list;
  for (const char* pattern : {"\x80", "\xff", "\x80\xff",
                              "\xff"
                              "a",
                              "\x80\xff"
                              "a",
                              "a\x80"}) {
    for (const std::string& given :
         {denseHigh, sparseHigh, mixed, std::string(40, '\x80'), denseHigh.substr(0, 10)}) {
      SCOPED_TRACE(testing::Message() << "pattern " << testing::PrintToString(std::string(pattern))
                                      << " in " << given.size() << " bytes");
      std::string expected = given;
      reference::removeChars(expected, pattern);
      std::string text = given;
      list.removeChars(text, pattern);
      EXPECT_EQ(text, expected);
    }
  }
}

// Nothing forbids the pattern from pointing into the text, whose bytes the
// erasures move: matches are still those of the pattern as it was at the
// call. Patterns of 1, 2, 3 and more bytes, and one past the size a copy of
// it is kept on the stack for; with a NUL after the pattern (it ends inside
// the text) and without (it runs to the text's end); matches far apart and
// close together (the block path); a text that shares its buffer and one
// that does not.
TEST(RemoveCharsTest, PatternInsideTheTextMatchesAsItWasAtTheCall) {
  const std::string longPattern = "l" + std::string(80, 'o') + "ng";
  const std::string dense = "abcabcabcabcabcabcabcabcabcabcabcabcabcabc";
  const struct {
    std::string text;
    std::size_t at;  // where the pattern begins
  } cases[] = {
      {std::string("abc\0abcabcabc", 13), 0},     // at the start
      {std::string("xabcd\0abcdabcd", 14), 1},    // in the middle
      {"abcabcabc", 6},                           // a suffix
      {"abababab", 0},                            // the whole text
      {std::string("-\0a-b--c-", 9), 0},          // one byte
      {std::string("ab\0xababab", 10), 0},        // two bytes
      {std::string("xab\0ab", 6), 1},             // two bytes, a match on the NUL's far side
      {"abc" + std::string(1, '\0') + dense, 0},  // the block path
      {"x" + dense, 1},                           // the block path, to the end
      {longPattern + '\0' + longPattern + longPattern, 0},
      {"xx" + longPattern + longPattern, 2 + longPattern.size()},
  };
  SambaArray list;
  for (const bool shared : {false, true}) {
    for (const auto& c : cases) {
      std::string text(c.text.data(), c.text.size());  // a buffer of its own
      const char* const pattern = text.c_str() + c.at;
      std::string expected = c.text;
      reference::removeChars(expected, std::string(pattern).c_str());
      SCOPED_TRACE(testing::Message()
                   << '"' << c.text << "\" at " << c.at << (shared ? ", shared" : ""));
      // With the copy-on-write string a copy shares the buffer; the other
      // flavour copies, which leaves text's own buffer to be edited alike.
      const std::string other = shared ? text : std::string();
      list.removeChars(text, pattern);
      EXPECT_EQ(text, expected);
      if (shared) {
        EXPECT_EQ(other, c.text);
      }
    }
  }
}

// A copy of the caller's text (with the copy-on-write string, one that shares
// its buffer) is edited alone: the other string keeps its bytes.
TEST(EditsTest, EditingACopyLeavesTheOriginalAlone) {
  const struct {
    std::string text;
    const char* pattern;
    std::string stripped;
    std::string removed;
  } cases[] = {
      {"  long enough text  ", "e", "long enough text", "  long nough txt  "},
      {" a-b ", "-", "a-b", " ab "},
      {"unchanged", "-", "unchanged", "unchanged"},
      {"   ", " ", "", ""},
  };
  SambaArray list;
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.text + '"');
    const std::string original(c.text.data(), c.text.size());
    std::string stripped = original;
    strip(stripped);
    std::string removed = original;
    list.removeChars(removed, c.pattern);
    EXPECT_EQ(stripped, c.stripped);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(original, c.text);
  }
}

}  // namespace
