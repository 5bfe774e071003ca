// Reading comma-separated texts, populate, and strip.

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "orvandel/SambaArray.h"

namespace {

using Elements = std::list<std::string>;

const struct {
  std::string text;
  Elements expected;
} kParseCases[] = {
    {"a,b", {"a", "b"}},
    {" a , b ,,c", {"a", "b", "c"}},
    {"alpha, beta,,gamma ", {"alpha", "beta", "gamma"}},
    {"", {}},
    {",,,", {}},
    {",a,", {"a"}},
    {"x y", {"x y"}},
    {"  x  y  ", {"x  y"}},
    {"a, ,b", {"a", "", "b"}},
    {" ", {""}},
    {"   ,  ", {"", ""}},
    {"\ta", {"\ta"}},
    {" \t a \t ", {"\t a \t"}},
    {"a\n,b\r", {"a\n", "b\r"}},
    {"dup,dup, dup", {"dup", "dup", "dup"}},
    {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
};

TEST(ParseTest, SplitArrayStrYieldsTrimmedFieldsAndSkipsEmptyRuns) {
  for (const auto& c : kParseCases) {
    SambaArray list;
    std::string text = c.text;
    list.splitArrayStr(text);
    EXPECT_EQ(list.elementList, c.expected) << '"' << c.text << '"';
    EXPECT_EQ(text, c.text) << "the caller's text is never changed";
  }
}

TEST(ParseTest, ConstructorAndPopulateParseTheCStringUpToItsNul) {
  for (const auto& c : kParseCases) {
    if (c.text.find('\0') != std::string::npos) continue;
    SambaArray constructed(c.text.c_str());
    EXPECT_EQ(constructed.elementList, c.expected) << '"' << c.text << '"';
    SambaArray populated;
    EXPECT_EQ(populated.populate(c.text.c_str()), 1);
    EXPECT_EQ(populated.elementList, c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(SambaArray("a\0b,c").elementList, Elements{"a"});
}

TEST(ParseTest, SplitArrayStrAppendsAfterExistingElements) {
  SambaArray list("q");
  list.splitArrayStr("r,s");
  list.splitArrayStr(",,");
  list.splitArrayStr(" q ");
  EXPECT_EQ(list.elementList, (Elements{"q", "r", "s", "q"}));
}

TEST(ParseTest, PopulateFillsOnlyAnEmptyList) {
  SambaArray full("q");
  EXPECT_EQ(full.populate("r,s"), 0);
  EXPECT_EQ(full.elementList, Elements{"q"});

  SambaArray empty;
  EXPECT_EQ(empty.populate(""), 1);
  EXPECT_EQ(empty.populate(",,"), 1);
  EXPECT_EQ(empty.chkEmpty(), 1);
  EXPECT_EQ(empty.populate("r,s"), 1);
  EXPECT_EQ(empty.populate("t"), 0);
  EXPECT_EQ(empty.elementList, (Elements{"r", "s"}));
}

TEST(ParseTest, NullCStringIsTheEmptyText) {
  SambaArray constructed(nullptr);
  EXPECT_EQ(constructed.chkEmpty(), 1);

  SambaArray list;
  EXPECT_EQ(list.populate(nullptr), 1);
  EXPECT_EQ(list.chkEmpty(), 1);
  list.add("q");
  EXPECT_EQ(list.populate(nullptr), 0);
  EXPECT_EQ(list.elementList, Elements{"q"});
}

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
    std::string text = c.text;
    strip(text);
    EXPECT_EQ(text, c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
