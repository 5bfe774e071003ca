// Reading comma-separated texts: the constructor, splitArrayStr and populate.

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "orvandel/SambaArray.h"

namespace {

using Elements = std::list<std::string>;

// Runs one table of texts through the three ways of parsing and compares the resulting elements.
// Commas separate fields and runs of them count as one, while a field of blanks alone still yields
// an empty element: "a, ,b" gives three elements, ",,," none. Only blanks are trimmed, so tabs and
// line ends stay. The later tests cover what the table cannot: lists that already hold elements,
// and null.
const struct {
  std::string text;
  Elements expected;
} kParseCases[] = {
    {"a,b", {"a", "b"}},
    {" a , b ,,c", {"a", "b", "c"}},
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
    SCOPED_TRACE('"' + c.text + '"');
    SambaArray list;
    std::string text = c.text;
    list.splitArrayStr(text);
    EXPECT_EQ(list.elementList, c.expected);
    EXPECT_EQ(text, c.text);  // the caller's text is never changed
  }
}

TEST(ParseTest, ConstructorAndPopulateParseTheCStringUpToItsNul) {
  for (const auto& c : kParseCases) {
    // A C string would end at the NUL and lose the rest of the text; the last check covers that
    // case.
    if (c.text.find('\0') != std::string::npos) continue;
    SCOPED_TRACE('"' + c.text + '"');
    SambaArray constructed(c.text.c_str());
    EXPECT_EQ(constructed.elementList, c.expected);
    SambaArray populated;
    EXPECT_EQ(populated.populate(c.text.c_str()), 1);
    EXPECT_EQ(populated.elementList, c.expected);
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

// The result tells whether the list was empty at the call, not whether anything was added: "" and
// ",," return 1 and add nothing, so "r,s" is still accepted, and only then is "t" refused.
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
  // The list is no longer empty, so null is refused like any other text.
  EXPECT_EQ(list.populate(nullptr), 0);
  EXPECT_EQ(list.elementList, Elements{"q"});
}

}  // namespace
