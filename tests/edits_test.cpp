// The edits of a caller's text: strip and removeChars.

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "orvandel/SambaArray.h"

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
