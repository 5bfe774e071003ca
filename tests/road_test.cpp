// The typical road of a settings value, end to end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <string>

#include "orvandel/SambaArray.h"

namespace {

// Takes one text through a single list: populate fills it, isPresent queries it, add and remove
// edit it, toString and toArray hand out the rest.
TEST(RoadTest, ParseTestEditRenderHandOut) {
  SambaArray names;
  ASSERT_EQ(names.populate("alpha, beta,,gamma "), 1);
  EXPECT_EQ(names.elementList, (std::list<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(names.isPresent("beta"), 1);
  EXPECT_EQ(names.isPresent("delta"), 0);

  names.add("delta");
  names.remove("beta");
  EXPECT_EQ(names.toString(), " alpha, gamma, delta");

  char** copies = names.toArray();
  const char* expected[] = {"alpha", "gamma", "delta"};
  ASSERT_EQ(names.size(), 3);
  for (int i = 0; i < names.size(); ++i) {
    EXPECT_STREQ(copies[i], expected[i]);
    // Each string is its own block, freed before the array that holds its pointer.
    std::free(copies[i]);
  }
  std::free(copies);
}

}  // namespace
