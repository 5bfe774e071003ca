// What each operation allocates, counted by the replacement allocator: the
// counts the header promises, in the flavour this test is built for.
//
// The C++11 string keeps up to 15 bytes in the object itself. The legacy
// flavour's copy-on-write string has no such buffer, lets every empty string
// use one static representation, and lets a copy share its source's buffer
// until one of them changes. Copies are the caller's cost: each count below
// is of the operation alone, its by-value argument built before counting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvandel/SambaArray.h"
#include "reference_model.h"
#include "test_allocator.h"

namespace {

using Elements = std::list<std::string>;

constexpr bool kCopyOnWrite = _GLIBCXX_USE_CXX11_ABI == 0;

// An expected number of allocations in each flavour.
struct Count {
  std::size_t cxx11;
  std::size_t legacy;
  std::size_t inThisFlavour() const { return kCopyOnWrite ? legacy : cxx11; }
};

// The allocation requests made by `call`, freed blocks not subtracted.
template <typename Call>
std::size_t allocationsOf(Call&& call) {
  test_allocator::arm(0, test_allocator::Mode::kFailOnce);
  call();
  test_allocator::disarm();
  return test_allocator::attempts();
}

// Read through const references, which never unshare a buffer.
bool shareBuffer(const std::string& left, const std::string& right) {
  return left.data() == right.data();
}

std::string repeat(const std::string& piece, std::size_t times) {
  std::string result;
  for (std::size_t i = 0; i < times; ++i) result += piece;
  return result;
}

const std::string kShort(15, 's');  // fills the C++11 string's own buffer
const std::string kLong(16, 'L');   // one byte more: a buffer of its own

// The caller's strings, as callers hold them. With the copy-on-write string
// an element added from a caller's string shares its buffer, and so does a
// copy of a text; the fixture checks that they do, or a row would prove
// nothing about sharing.
class AllocationCountTest : public ::testing::Test {
 protected:
  // The list holds `elements`, each added from a caller's string.
  void fill(const Elements& elements) {
    list_.elementList.clear();
    callers_.assign(elements.begin(), elements.end());
    for (const std::string& caller : callers_) list_.add(caller);
    auto element = list_.elementList.cbegin();
    for (const std::string& caller : callers_) {
      ASSERT_EQ(shareBuffer(*element++, caller), kCopyOnWrite) << "the element must share";
    }
  }
  // A by-value argument equal to `text`, sharing a caller's buffer when one
  // holds the same text.
  std::string argumentFor(const std::string& text) const {
    const auto same = std::find(callers_.cbegin(), callers_.cend(), text);
    if (same == callers_.cend()) return text;
    std::string argument = *same;
    EXPECT_EQ(shareBuffer(argument, *same), kCopyOnWrite) << "the argument must share";
    return argument;
  }

  // `text` in a buffer of its own, and in two strings that share one.
  void hold(const std::string& text) {
    own_.assign(text.data(), text.size());
    original_.assign(text.data(), text.size());
    shared_ = original_;
    ASSERT_EQ(shareBuffer(shared_, original_), kCopyOnWrite) << "the copy must share";
  }

  std::vector<std::string> callers_;
  SambaArray list_;
  std::string own_;
  std::string original_;
  std::string shared_;
};

TEST_F(AllocationCountTest, ParsingAllocatesANodePerFieldAndABufferPerLongField) {
  const struct {
    std::string text;
    Count expected;  // the C++11 string: a node, and a buffer past 15 bytes;
                     // copy-on-write: a node, and a buffer unless empty
  } cases[] = {
      {"", {0, 0}},
      {",,,", {0, 0}},
      {" ", {1, 1}},
      {" , ,", {2, 2}},
      {"a,b", {2, 4}},
      {"a, bb,,ccc ", {3, 6}},
      {kShort, {1, 2}},
      {"  " + kShort + "  ", {1, 2}},
      {kLong, {2, 2}},
      {" " + kLong + " ,", {2, 2}},
      {"a,," + kLong + ", ,b", {5, 7}},
      {repeat("x,", 100), {100, 200}},
      {repeat(" " + kLong + " , ,", 50), {150, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.text + '"');
    const std::size_t expected = c.expected.inThisFlavour();

    std::optional<SambaArray> constructed;
    EXPECT_EQ(allocationsOf([&] { constructed.emplace(c.text.c_str()); }), expected);
    EXPECT_EQ(constructed->elementList, reference::parse(c.text));

    SambaArray populated;
    EXPECT_EQ(allocationsOf([&] { populated.populate(c.text.c_str()); }), expected);
    SambaArray full("held");  // never looks at the text
    EXPECT_EQ(allocationsOf([&] { full.populate(c.text.c_str()); }), 0U);

    SambaArray split("held");
    std::string argument = c.text;  // shares the caller's buffer when copy-on-write
    ASSERT_EQ(shareBuffer(argument, c.text), kCopyOnWrite);
    EXPECT_EQ(allocationsOf([&] { split.splitArrayStr(std::move(argument)); }), expected);
  }
}

TEST_F(AllocationCountTest, AddAllocatesOneNodeOnly) {
  fill({"held", kLong});
  for (const std::string& text :
       {std::string(), std::string("x"), kShort, kLong, repeat("l", 100)}) {
    SCOPED_TRACE('"' + text + '"');
    std::string argument = text;  // the caller's copy, made before counting
    EXPECT_EQ(allocationsOf([&] { list_.add(std::move(argument)); }), 1U);
    EXPECT_EQ(list_.elementList.back(), text);
    std::string shared = argumentFor(kLong);  // shares a held element's buffer
    EXPECT_EQ(allocationsOf([&] { list_.add(std::move(shared)); }), 1U);
    // After a non-const access the copy-on-write string cannot share its
    // buffer: a copy of it inside add would allocate.
    std::string unshareable = text;
    static_cast<void>(unshareable.begin());
    if (kCopyOnWrite && !text.empty()) {
      const std::string copy = unshareable;
      ASSERT_FALSE(shareBuffer(copy, unshareable)) << "the argument must not share";
    }
    EXPECT_EQ(allocationsOf([&] { list_.add(std::move(unshareable)); }), 1U);
    EXPECT_EQ(list_.elementList.back(), text);
  }
}

TEST_F(AllocationCountTest, ToStringAllocatesTheResultOnly) {
  // The C++11 string keeps a result of up to 15 bytes in itself.
  const struct {
    Elements elements;
    Count expected;
  } cases[] = {
      {{}, {0, 1}},
      {{"a", "b"}, {0, 1}},
      {{std::string(14, 'f')}, {0, 1}},
      {{kShort}, {1, 1}},
      {{"a", "", "b", kLong}, {1, 1}},
      {{std::string("a\0", 2) + kShort, "b"}, {1, 1}},  // sized before the cut
      {{std::string("a\0", 2) + kShort}, {0, 1}},       // one element: cut first
      {Elements(100, "element"), {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(reference::toString(c.elements));
    fill(c.elements);
    std::string rendered;
    EXPECT_EQ(allocationsOf([&] { rendered = list_.toString(); }), c.expected.inThisFlavour());
    EXPECT_EQ(rendered, reference::toString(c.elements));
  }
}

// The rendered text is an ordinary string: a copy of it shares its buffer
// where any copy would (copy-on-write), and costs a buffer where any would.
TEST_F(AllocationCountTest, CopyingTheRenderedTextCostsWhatCopyingAnyTextCosts) {
  const struct {
    Elements elements;
    Count copyCost;
  } cases[] = {
      {{"a", "b"}, {0, 0}},
      {{kLong}, {1, 0}},
      {{std::string("a\0", 2) + kLong}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(reference::toString(c.elements));
    fill(c.elements);
    const std::string rendered = list_.toString();
    std::optional<std::string> copy;
    EXPECT_EQ(allocationsOf([&] { copy.emplace(rendered); }), c.copyCost.inThisFlavour());
  }
}

TEST_F(AllocationCountTest, ToArrayAllocatesTheBlockAndOneCopyPerElementCutAtNul) {
  const struct {
    Elements elements;
    std::vector<std::size_t> copyBytes;  // strdup's request: up to the first NUL, and the NUL
  } cases[] = {
      {{}, {}},
      {{"a"}, {2}},
      {{"alpha", "", std::string("be\0ta", 5)}, {6, 1, 3}},
      {{std::string("\0tail", 5)}, {1}},
      {{kLong}, {17}},
      {{std::string("a\0", 2) + kLong, "b"}, {2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(reference::toString(c.elements));
    fill(c.elements);
    char** copies = nullptr;
    const std::size_t count = c.copyBytes.size();
    const std::size_t requests = allocationsOf([&] { copies = list_.toArray(); });
    std::vector<std::size_t> requested;  // the block first, then the copies in order
    for (std::size_t i = 0; i < requests; ++i) {
      requested.push_back(test_allocator::requestedBytes(i));
    }
    std::vector<std::size_t> expected{count * sizeof(char*)};
    expected.insert(expected.end(), c.copyBytes.begin(), c.copyBytes.end());
    EXPECT_EQ(requested, expected);
    for (std::size_t i = 0; i < count; ++i) std::free(copies[i]);
    std::free(copies);
  }
}

TEST_F(AllocationCountTest, ReadingAndRemovingAllocateNothing) {
  const struct {
    Elements elements;
    std::string argument;  // shares the equal element's caller's buffer
  } cases[] = {
      {{}, "x"},
      {{"a", "b", "a"}, "a"},
      {{kShort, kLong, ""}, kLong},
      {{kLong, "a", kLong}, ""},
      {{repeat("l", 40), "a"}, repeat("l", 40)},
      {{repeat("l", 40)}, "absent, and long enough for a buffer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(reference::toString(c.elements) + " with \"" + c.argument + '"');
    fill(c.elements);
    EXPECT_EQ(allocationsOf([&] { static_cast<void>(list_.size()); }), 0U);
    EXPECT_EQ(allocationsOf([&] { static_cast<void>(list_.chkEmpty()); }), 0U);
    EXPECT_EQ(allocationsOf([&] { static_cast<void>(list_.begin() == list_.end()); }), 0U);
    std::string argument = argumentFor(c.argument);
    EXPECT_EQ(allocationsOf([&] { static_cast<void>(list_.isPresent(std::move(argument))); }), 0U);
    argument = argumentFor(c.argument);
    EXPECT_EQ(allocationsOf([&] { list_.remove(std::move(argument)); }), 0U);
    EXPECT_EQ(list_.isPresent(c.argument), 0);
    EXPECT_EQ(callers_, std::vector<std::string>(c.elements.begin(), c.elements.end()));
  }
}

TEST_F(AllocationCountTest, StripAllocatesOnlyToUnshareATextItChanges) {
  const struct {
    std::string text;
    std::string expected;
    Count whenShared;
  } cases[] = {
      {"", "", {0, 0}},
      {"a", "a", {0, 0}},
      {"long enough text", "long enough text", {0, 0}},
      {"\ta\t", "\ta\t", {0, 0}},
      {" a ", "a", {0, 1}},
      {"   ", "", {0, 0}},  // the shared buffer dropped, not copied
      {" lead", "lead", {0, 1}},
      {"trail ", "trail", {0, 1}},
      {"  long enough text  ", "long enough text", {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.text + '"');
    hold(c.text);
    EXPECT_EQ(allocationsOf([&] { strip(own_); }), 0U);
    EXPECT_EQ(own_, c.expected);
    EXPECT_EQ(allocationsOf([&] { strip(shared_); }), c.whenShared.inThisFlavour());
    EXPECT_EQ(shared_, c.expected);
    EXPECT_EQ(original_, c.text);
  }
}

TEST_F(AllocationCountTest, RemoveCharsAllocatesOnlyToUnshareATextItChanges) {
  const struct {
    std::string text;
    const char* pattern;
    std::string expected;
    Count whenShared;
  } cases[] = {
      {"", "-", "", {0, 0}},
      {"abc", "-", "abc", {0, 0}},
      {"abc", "", "abc", {0, 0}},
      {"abc", nullptr, "abc", {0, 0}},
      {"a-b-c", "-", "abc", {0, 1}},
      {"----", "-", "", {0, 1}},
      {"xAByAB, long enough for a buffer", "AB", "xByB, long enough for a buffer", {0, 1}},
  };
  SambaArray list;
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.text + "\" without \"" + (c.pattern != nullptr ? c.pattern : "(null)") +
                 '"');
    hold(c.text);
    EXPECT_EQ(allocationsOf([&] { list.removeChars(own_, c.pattern); }), 0U);
    EXPECT_EQ(own_, c.expected);
    EXPECT_EQ(allocationsOf([&] { list.removeChars(shared_, c.pattern); }),
              c.whenShared.inThisFlavour());
    EXPECT_EQ(shared_, c.expected);
    EXPECT_EQ(original_, c.text);
  }
}

// A pattern that points into the text is matched as it was at the call: a
// pattern of up to 66 bytes is copied on the stack, a longer one into one
// allocation, with either string; the shared text's own copy comes on top.
TEST_F(AllocationCountTest, RemoveCharsCopiesOnlyALongPatternThatPointsIntoTheText) {
  const std::string longPattern(67, 'p');
  const struct {
    std::string text;
    std::size_t at;
    Count own;
  } cases[] = {
      {std::string("abc\0abcabc", 10), 0, {0, 0}},
      {"x" + std::string(66, 'p') + '\0' + std::string(66, 'p'), 1, {0, 0}},
      {longPattern + '\0' + longPattern, 0, {1, 1}},
  };
  SambaArray list;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    std::string expected(c.text.data(), c.text.size());
    reference::removeChars(expected, std::string(c.text.c_str() + c.at).c_str());
    hold(c.text);
    EXPECT_EQ(allocationsOf([&] { list.removeChars(own_, own_.c_str() + c.at); }),
              c.own.inThisFlavour());
    EXPECT_EQ(own_, expected);
    const Count shared{c.own.cxx11, c.own.legacy + 1};
    EXPECT_EQ(allocationsOf([&] { list.removeChars(shared_, shared_.c_str() + c.at); }),
              shared.inThisFlavour());
    EXPECT_EQ(shared_, expected);
    EXPECT_EQ(original_, c.text);
  }
}

}  // namespace
