// The object's layout is part of the ABI, and spareList belongs to the caller.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <list>
#include <string>
#include <type_traits>

#include "orvandel/SambaArray.h"

namespace {

using Elements = std::list<std::string>;

static_assert(sizeof(SambaArray) == 2 * sizeof(std::list<std::string>), "two lists, nothing else");
static_assert(!std::is_polymorphic<SambaArray>::value, "no virtual members");
static_assert(std::is_same<decltype(std::declval<SambaArray&>().begin()),
                           std::list<std::string>::iterator>::value,
              "begin hands out the list's own iterator");

// The size on i386 that callers of each flavour were compiled with: the C++11
// list keeps two links and its length, the legacy flavour's list two links.
#if _GLIBCXX_USE_CXX11_ABI
constexpr std::size_t kI386Size = 24;
#else
constexpr std::size_t kI386Size = 16;
#endif

TEST(LayoutTest, SpareListComesFirstThenElementList) {
  // Links and lengths are pointer-sized: the same words on other machines.
  EXPECT_EQ(sizeof(SambaArray), kI386Size / 4 * sizeof(void*));
  SambaArray list;
  const auto* object = reinterpret_cast<const char*>(&list);
  EXPECT_EQ(reinterpret_cast<const char*>(&list.spareList) - object, 0);
  EXPECT_EQ(reinterpret_cast<const char*>(&list.elementList) - object,
            static_cast<std::ptrdiff_t>(sizeof(std::list<std::string>)));
}

TEST(LayoutTest, NoOperationTouchesSpareList) {
  SambaArray list;
  list.spareList = {"caller's", "own"};
  const Elements spare = list.spareList;
  const std::string* const spareFront = &list.spareList.front();

  list.add("a");
  list.splitArrayStr("b, c");
  EXPECT_EQ(list.populate("d"), 0);
  EXPECT_EQ(list.isPresent("caller's"), 0);
  list.remove("own");
  EXPECT_EQ(list.size(), 3);
  EXPECT_EQ(list.chkEmpty(), 0);
  EXPECT_EQ(std::distance(list.begin(), list.end()), 3);
  EXPECT_EQ(list.toString(), " a, b, c");
  char** copies = list.toArray();
  for (int i = 0; i < list.size(); ++i) std::free(copies[i]);
  std::free(copies);
  std::string text = " own ";
  list.removeChars(text, "o");
  strip(text);

  EXPECT_EQ(list.spareList, spare);
  EXPECT_EQ(&list.spareList.front(), spareFront);  // the same nodes, not copies
  EXPECT_EQ(list.elementList, (Elements{"a", "b", "c"}));
  // Destroying `list` releases spareList too; the leak checkers hold us to it.
}

TEST(LayoutTest, PopulateIgnoresSpareList) {
  SambaArray list;
  list.spareList.push_back("x");
  EXPECT_EQ(list.populate("a"), 1);
  EXPECT_EQ(list.elementList, Elements{"a"});
}

}  // namespace
