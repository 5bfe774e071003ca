// The object's layout is part of the ABI, and spareList belongs to the caller.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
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

TEST(LayoutTest, SpareListComesFirstThenElementList) {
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

  list.add("a");
  list.splitArrayStr("b, c");
  EXPECT_EQ(list.populate("d"), 0);
  EXPECT_EQ(list.isPresent("caller's"), 0);
  list.remove("own");
  EXPECT_EQ(list.size(), 3);
  EXPECT_EQ(list.toString(), " a, b, c");
  char** copies = list.toArray();
  for (int i = 0; i < list.size(); ++i) std::free(copies[i]);
  std::free(copies);
  std::string text = "own";
  list.removeChars(text, "o");

  EXPECT_EQ(list.spareList, spare);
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
