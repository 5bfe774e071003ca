// The element list: lifetime, counting, adding, testing and removing.

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <string>

#include "orvandel/SambaArray.h"

namespace {

using Elements = std::list<std::string>;

TEST(ListTest, NewObjectIsEmpty) {
  SambaArray list;
  EXPECT_EQ(list.chkEmpty(), 1);
  EXPECT_EQ(list.size(), 0);
  EXPECT_TRUE(list.begin() == list.end());
}

TEST(ListTest, AddAppendsAsGivenAndKeepsDuplicates) {
  SambaArray list;
  list.add("x");
  list.add(" x ");
  list.add("");
  list.add("x");
  EXPECT_EQ(list.elementList, (Elements{"x", " x ", "", "x"}));
  EXPECT_EQ(list.size(), 4);
  EXPECT_EQ(list.chkEmpty(), 0);
}

TEST(ListTest, IteratorsWalkTheElementsInOrder) {
  SambaArray list("a,b,c");
  EXPECT_EQ(std::distance(list.begin(), list.end()), 3);
  auto it = list.begin();
  *it = "changed";  // the iterators are those of the element list itself
  EXPECT_EQ(list.elementList.front(), "changed");
  EXPECT_EQ(*std::next(it, 2), "c");
}

TEST(ListTest, IsPresentComparesExactBytes) {
  SambaArray list;
  list.add("abc");
  list.add("");
  list.add(std::string("n\0ul", 4));
  const struct {
    std::string probe;
    int expected;
  } cases[] = {
      {"abc", 1},
      {"ab", 0},
      {"abc ", 0},
      {" abc", 0},
      {"ABC", 0},
      {"", 1},
      {"abcd", 0},
      {std::string("n\0ul", 4), 1},
      {"n", 0},
      {std::string("n\0u", 3), 0},
      // Same length, different bytes: first, middle, last, after a NUL.
      {"xbc", 0},
      {"axc", 0},
      {"abx", 0},
      {std::string("n\0uL", 4), 0},
      {std::string("\0\0\0", 3), 0},
      // An element and a NUL after it: one byte longer than "abc", than "".
      {std::string("abc\0", 4), 0},
      {std::string("\0", 1), 0},
      {std::string("n\0ul\0", 5), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.probe + '"');
    EXPECT_EQ(list.isPresent(c.probe), c.expected);
  }
}

TEST(ListTest, RemoveDropsEveryEqualElementAndKeepsOrder) {
  const struct {
    const char* text;
    std::string removed;
    Elements expected;
  } cases[] = {
      {"a,b,c", "b", {"a", "c"}},
      {"x,x", "x", {}},
      {"a,x,b,x,x,c", "x", {"a", "b", "c"}},
      {"a,b", "z", {"a", "b"}},
      {"a,b", "A", {"a", "b"}},
      {"a, ,b", "", {"a", "b"}},
      {"", "a", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " minus \"" + c.removed + '"');
    SambaArray list(c.text);
    list.remove(c.removed);
    EXPECT_EQ(list.elementList, c.expected);
    EXPECT_EQ(list.size(), static_cast<int>(c.expected.size()));
  }
}

// Every byte counts, NULs and what follows them included: an element of the
// same length that differs anywhere stays.
TEST(ListTest, RemoveComparesEveryByte) {
  const std::string withNul("n\0ul", 4);
  const struct {
    std::string removed;
    Elements expected;
  } cases[] = {
      {withNul, {"abc", std::string("n\0uL", 4), "abc"}},
      {std::string("n\0uL", 4), {"abc", withNul, "abc"}},
      {std::string("n\0u", 3), {"abc", withNul, std::string("n\0uL", 4), "abc"}},
      {"abd", {"abc", withNul, std::string("n\0uL", 4), "abc"}},
      {"xbc", {"abc", withNul, std::string("n\0uL", 4), "abc"}},
      {"abc", {withNul, std::string("n\0uL", 4)}},
      // One byte longer than an element, by its terminating NUL.
      {std::string("abc\0", 4), {"abc", withNul, std::string("n\0uL", 4), "abc"}},
      {withNul + '\0', {"abc", withNul, std::string("n\0uL", 4), "abc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.removed));
    SambaArray list;
    for (const std::string& element :
         {std::string("abc"), withNul, std::string("n\0uL", 4), std::string("abc")}) {
      list.add(element);
    }
    list.remove(c.removed);
    EXPECT_EQ(list.elementList, c.expected);
  }
}

// The empty element against a probe of one NUL, in both directions.
TEST(ListTest, EmptyElementAndALoneNulDiffer) {
  SambaArray list;
  list.add("");
  EXPECT_EQ(list.isPresent(std::string(1, '\0')), 0);
  list.remove(std::string(1, '\0'));
  EXPECT_EQ(list.elementList, Elements{""});
  list.add(std::string(1, '\0'));
  list.remove("");
  EXPECT_EQ(list.elementList, Elements{std::string(1, '\0')});
  EXPECT_EQ(list.isPresent(""), 0);
}

TEST(ListTest, IteratorsToOtherElementsSurviveRemove) {
  SambaArray list("keep,drop,last");
  auto keep = list.begin();
  auto last = std::next(keep, 2);
  list.remove("drop");
  EXPECT_EQ(*keep, "keep");
  EXPECT_EQ(*last, "last");
  EXPECT_EQ(std::next(keep), last);
}

}  // namespace
