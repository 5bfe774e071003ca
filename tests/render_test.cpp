// Handing the elements out: toString and toArray.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <stdexcept>
#include <string>

#include "orvandel/SambaArray.h"
#include "text.h"

namespace {

using Elements = std::list<std::string>;

SambaArray listOf(const Elements& elements) {
  SambaArray list;
  list.elementList = elements;
  return list;
}

TEST(RenderTest, ToStringStartsWithABlankAndJoinsWithCommaBlank) {
  const struct {
    Elements elements;
    std::string expected;
  } cases[] = {
      {{}, " "},
      {{"a"}, " a"},
      {{"a", "b", "c"}, " a, b, c"},
      {{"a", "", "b"}, " a, , b"},
      {{""}, " "},
      {{"", ""}, " , "},
      {{" x ", "y,z"}, "  x , y,z"},
      {{std::string("a\0hidden", 8), "b"}, " a, b"},
      {{std::string("\0", 1), "b"}, " , b"},
      {{std::string("ab\0cd", 5)}, " ab"},
      {{std::string(14, 'f')}, " " + std::string(14, 'f')},
      {{std::string(100, 'l'), "s"}, " " + std::string(100, 'l') + ", s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.expected + '"');
    SambaArray list = listOf(c.elements);
    EXPECT_EQ(list.toString(), c.expected);
    EXPECT_EQ(list.elementList, c.elements);  // toString never changes the object
  }
}

// A short element whose buffer is not the string's own (it once held more),
// alone and beside another.
TEST(RenderTest, ShortElementInABufferOfItsOwnRendersAsAnyOther) {
  std::string shrunk(40, 's');
  shrunk.resize(3);
  for (const Elements& elements : {Elements{shrunk}, Elements{shrunk, "t"}}) {
    SambaArray list = listOf(elements);
    list.elementList.front() = shrunk;  // assignment keeps the buffer
    list.elementList.front().reserve(40);
    EXPECT_EQ(list.toString(), elements.size() == 1 ? " sss" : " sss, t");
  }
}

TEST(RenderTest, RenderedTextReadsBackAsTheSameElements) {
  for (const Elements& elements :
       {Elements{"a"}, Elements{"a", "", "b"}, Elements{"x y", "\tt\t", "dup", "dup"}}) {
    SambaArray list = listOf(elements);
    const std::string rendered = list.toString();
    SCOPED_TRACE('"' + rendered + '"');
    EXPECT_EQ(SambaArray(rendered.c_str()).elementList, elements);
  }
  // The one exception: the empty list's " " reads back as one empty element.
  EXPECT_EQ(SambaArray(SambaArray().toString().c_str()).elementList, Elements{""});
}

// toString sums the elements' lengths this way: a sum past SIZE_MAX must be
// refused, not wrap to a small length; a sum that fits but passes
// max_size() is refused by the string that would hold it.
TEST(RenderTest, LengthSumRefusesToPassSizeMax) {
  constexpr std::size_t kMax = SIZE_MAX;
  const struct {
    std::size_t total, more;
    bool fits;
  } cases[] = {
      {0, 0, true},
      {1, 2, true},
      {kMax - 2, 2, true},
      {kMax - 2, 3, false},
      {kMax, 1, false},
      {kMax / 2 + 1, kMax / 2, true},
      {kMax / 2 + 1, kMax / 2 + 1, false},
      {kMax, kMax, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " + " << c.more);
    std::size_t total = c.total;
    EXPECT_EQ(orvandel::addLength(total, c.more), c.fits);
    if (c.fits) {
      EXPECT_EQ(total, c.total + c.more);
    }
  }
  // Four elements of SIZE_MAX / 4 bytes: their sum fits, the separators do not.
  std::size_t length = 0;
  for (int element = 0; element < 4; ++element) ASSERT_TRUE(orvandel::addLength(length, kMax / 4));
  EXPECT_FALSE(orvandel::addLength(length, 2 * 4 - 1));
  EXPECT_THROW(std::string(kMax - 2, ' '), std::length_error);
}

TEST(RenderTest, ToArrayHandsOutDistinctCopiesCutAtNul) {
  SambaArray list = listOf({"alpha", "", std::string("be\0ta", 5), std::string(40, 'L')});
  const Elements before = list.elementList;
  char** copies = list.toArray();
  ASSERT_NE(copies, nullptr);
  const char* expected[] = {"alpha", "", "be", before.back().c_str()};
  auto element = list.elementList.begin();
  for (int i = 0; i < list.size(); ++i, ++element) {
    SCOPED_TRACE("copy " + std::to_string(i));
    EXPECT_STREQ(copies[i], expected[i]);
    EXPECT_NE(copies[i], element->c_str());  // a copy, not the element itself
    for (int j = 0; j < i; ++j) EXPECT_NE(copies[i], copies[j]);
  }
  copies[0][0] = 'A';  // the caller's copies are its own
  for (int i = 0; i < list.size(); ++i) std::free(copies[i]);
  std::free(copies);
  EXPECT_EQ(list.elementList, before);
}

TEST(RenderTest, ToArrayOfAnEmptyListCanBeFreed) {
  SambaArray list;
  std::free(list.toArray());
  EXPECT_EQ(list.chkEmpty(), 1);
}

}  // namespace
