// Lists that hold more text than memory, which cost hundreds of MiB to build:
// label large, a program of their own, so that the valgrind run and the
// allocation tests, which cannot afford them, leave them out.

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>

#include "orvandel/SambaArray.h"

namespace {

// With the copy-on-write string, add keeps the argument's shared buffer, so
// one text of 256 MiB added n times is n * 256 MiB of elements in 256 MiB:
// 5 times is past max_size() (about 1 GiB), 17 times past what a 32-bit
// size holds, where a sum of the lengths would wrap to about 256 MiB.
TEST(LargeTest, ToStringOfAResultPastMaxSizeThrowsLengthErrorAndKeepsTheList) {
  if (_GLIBCXX_USE_CXX11_ABI != 0) {
    GTEST_SKIP() << "the C++11 string copies in add: such a list needs the memory it holds";
  }
  if (sizeof(std::size_t) > 4) GTEST_SKIP() << "a 64-bit size holds every such sum";
  const std::string shared(std::size_t{256} << 20U, 'x');
  SambaArray list;
  for (int copies = 1; copies <= 17; ++copies) {
    list.add(shared);
    if (copies != 5 && copies != 17) continue;
    SCOPED_TRACE(copies);
    EXPECT_THROW(list.toString(), std::length_error);
    EXPECT_EQ(list.size(), copies);
    for (const std::string& element : list.elementList) {
      ASSERT_EQ(element.data(), shared.data());  // still shared, so unchanged
    }
  }
}

}  // namespace
