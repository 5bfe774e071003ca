// Hostile and very large inputs. Expected results are built directly from
// the shape of each input: the reference model is quadratic on texts this long.
// Huge texts are compared with EXPECT_TRUE(a == b), since a failing EXPECT_EQ
// would print and diff megabytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

#include "orvandel/SambaArray.h"

namespace {

using Elements = std::list<std::string>;

constexpr std::size_t kMebibyte = std::size_t{1} << 20;
constexpr std::size_t kMillion = 1000000;

// Reserves the full size first, so that building megabytes does not reallocate along the way.
std::string repeat(const std::string& piece, std::size_t times) {
  std::string result;
  result.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) result += piece;
  return result;
}

// How many elements of `list` equal `element`; equals size() when all do.
std::size_t countEqual(SambaArray& list, const std::string& element) {
  std::size_t equal = 0;
  for (const std::string& each : list) equal += each == element ? 1 : 0;
  return equal;
}

TEST(HostileTest, SixteenMebibyteTextParsesRendersAndHandsOut) {
  const std::string word(60, 'w');
  const std::string piece = "  " + word + " ,";  // 64 bytes: blanks to trim, then the comma
  // 16 MiB / 64 gives 262144 fields with no remainder; the assertion on the text's size fails if
  // the piece stops being 64 bytes long.
  const std::size_t fields = 16 * kMebibyte / piece.size();
  const std::string text = repeat(piece, fields);
  ASSERT_EQ(text.size(), 16 * kMebibyte);

  SambaArray list(text.c_str());
  // The text ends in a comma, and that adds no empty element. The count is asserted, since the
  // loop over the copies below indexes up to `fields`.
  ASSERT_EQ(list.size(), static_cast<int>(fields));
  EXPECT_EQ(countEqual(list, word), fields);
  // Splitting a std::string must find the same number of fields as constructing from a C string.
  SambaArray split;
  split.splitArrayStr(text);
  EXPECT_EQ(split.size(), static_cast<int>(fields));

  const std::string rendered = list.toString();
  // The first element is preceded by a blank alone, each later one by a comma and a blank.
  const std::string expected = " " + word + repeat(", " + word, fields - 1);
  // A wrong size prints as two numbers, which tells more than the bare true or false of the next
  // check.
  EXPECT_EQ(rendered.size(), expected.size());
  EXPECT_TRUE(rendered == expected);

  char** copies = list.toArray();
  std::size_t equalCopies = 0;
  for (std::size_t i = 0; i < fields; ++i) {
    // The comparison has to come before the free. Each copy is a block of its own, and the array
    // holding them is another, freed last.
    equalCopies += word == copies[i] ? 1 : 0;
    std::free(copies[i]);
  }
  std::free(copies);
  EXPECT_EQ(equalCopies, fields);
}

TEST(HostileTest, SixteenMebibyteFieldIsOneTrimmedElement) {
  const std::string field(16 * kMebibyte, 'x');
  SambaArray list;
  list.splitArrayStr("   " + field + " \t ,  ");
  // Asserted because front() and back() on an empty list are undefined.
  ASSERT_EQ(list.size(), 2);
  // Trimming from the right stops at the tab, so the blank before the tab survives with it.
  EXPECT_TRUE(list.elementList.front() == field + " \t");
  EXPECT_EQ(list.elementList.back(), "");
}

TEST(HostileTest, AMillionCommas) {
  const std::string commas(kMillion, ',');
  // Commas with nothing between them yield no element, however many there are, but a lone blank
  // before a comma is a field that trims to an empty element. Hence a million commas give 0
  // elements and a million " ," give a million.
  const struct {
    std::string text;
    std::size_t count;
    std::string element;  // every element equals it
  } cases[] = {
      {commas, 0, ""},
      {commas + "x" + commas, 1, "x"},
      {" x " + commas + " x ", 2, "x"},
      {repeat(" ,", kMillion), kMillion, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " bytes");
    SambaArray list(c.text.c_str());
    EXPECT_EQ(list.size(), static_cast<int>(c.count));
    EXPECT_EQ(countEqual(list, c.element), c.count);
    // Empty strings still count as elements, so the last case is not an empty list.
    EXPECT_EQ(list.chkEmpty(), c.count == 0 ? 1 : 0);
  }
}

TEST(HostileTest, AMillionEqualElementsGoInOneRemove) {
  SambaArray list(repeat("y,", kMillion).c_str());
  list.add("kept");
  // splitArrayStr appends to what is there, which puts three empty elements behind "kept". The
  // removal must take the whole run of "y" and leave these four in order.
  list.splitArrayStr(repeat(" ,", 3));
  EXPECT_EQ(list.isPresent("y"), 1);
  list.remove("y");
  EXPECT_EQ(list.elementList, (Elements{"kept", "", "", ""}));
  EXPECT_EQ(list.isPresent("y"), 0);
}

TEST(HostileTest, AMillionBlanks) {
  const std::string blanks(kMillion, ' ');
  // Blanks go only from the ends of a field: a million between "x" and "y" stay, and a tab ends
  // the trimming on its side.
  const struct {
    std::string text;
    Elements expected;
  } cases[] = {
      {blanks, {""}},
      {blanks + "," + blanks, {"", ""}},
      {blanks + "x" + blanks, {"x"}},
      {"x" + blanks + "y", {"x" + blanks + "y"}},
      {"\t" + blanks, {"\t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " bytes");
    SambaArray list;
    list.splitArrayStr(c.text);
    EXPECT_TRUE(list.elementList == c.expected);
  }

  // The same trimming through strip() directly, where the text is one piece and no comma splits
  // it.
  const struct {
    std::string text;
    std::string expected;
  } stripCases[] = {
      {blanks, ""},
      {blanks + "x" + blanks, "x"},
      {blanks + "x" + blanks + "y" + blanks, "x" + blanks + "y"},
      {"\t" + blanks + "\t", "\t" + blanks + "\t"},
  };
  for (const auto& c : stripCases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " bytes");
    std::string text = c.text;
    strip(text);
    EXPECT_TRUE(text == c.expected);
  }
}

TEST(HostileTest, EveryByteValueIsAnOrdinaryByteButCommaAndBlank) {
  std::string allBytes;
  // Starts at 1 because a NUL would end the C string passed below. The counter is an int, since an
  // 8-bit one could never exceed 0xFF and the loop would not end.
  for (int byte = 0x01; byte <= 0xFF; ++byte) allBytes += static_cast<char>(byte);
  // The blank (0x20) lies inside the first field, so neither field is trimmed.
  const std::string beforeComma = allBytes.substr(0, ',' - 1);
  // Byte b sits at index b - 1, so the comma, 44, is at index 43: the first field is the 43 bytes
  // before it, and the second starts at index 44 with byte 45.
  const std::string afterComma = allBytes.substr(',');
  SambaArray list(allBytes.c_str());
  EXPECT_EQ(list.elementList, (Elements{beforeComma, afterComma}));
  EXPECT_EQ(list.toString(), " " + beforeComma + ", " + afterComma);
  std::string stripped = allBytes;
  // The ends are 0x01 and 0xFF, neither a blank, so nothing is trimmed.
  strip(stripped);
  EXPECT_EQ(stripped, allBytes);

  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::string text(1, static_cast<char>(byte));
    // A lone comma separates nothing and gives no element; a lone blank is a field that trims to
    // the empty string.
    const Elements expected = byte == ','   ? Elements{}
                              : byte == ' ' ? Elements{""}
                                            : Elements{text};
    SambaArray single(text.c_str());
    EXPECT_EQ(single.elementList, expected);
    // Padding changes the result for the comma only: " , " has a blank field on either side, hence
    // two empty elements. Three blanks are still one empty field, and other bytes are trimmed back
    // to themselves.
    const Elements expectedPadded = byte == ',' ? Elements{"", ""} : expected;
    SambaArray padded((" " + text + " ").c_str());
    EXPECT_EQ(padded.elementList, expectedPadded);
  }
}

TEST(HostileTest, TabsAreKeptWhereBlanksAreTrimmed) {
  // Blanks between two tabs lie inside the field and are kept, as in the third element of the
  // first case.
  const struct {
    std::string text;
    Elements expected;
  } cases[] = {
      {" \t , \t\t ,  \t  \t  ", {"\t", "\t\t", "\t  \t"}},
      {"\t,\t \t, \t", {"\t", "\t \t", "\t"}},
      {"\t\t\t", {"\t\t\t"}},
      {" \t\n\r\v\f ", {"\t\n\r\v\f"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.text + '"');
    SambaArray list(c.text.c_str());
    EXPECT_EQ(list.elementList, c.expected);
  }

  const std::size_t fields = 100000;
  SambaArray many(repeat("  \t \t  ,", fields).c_str());
  EXPECT_EQ(many.size(), static_cast<int>(fields));
  EXPECT_EQ(countEqual(many, "\t \t"), fields);
}

TEST(HostileTest, RemoveCharsWhereEveryPositionStartsAMatch) {
  const std::size_t length = kMebibyte;
  const std::string as(length, 'a');
  const std::string abs = repeat("ab", length / 2);
  // Matches may overlap, and each loses only its first byte. "ababab" without "abab" matches at 0
  // and 2 and becomes "bbab"; the 'a' at 4 has too few bytes after it to start a match. In the
  // last case only the final seven 'a's and the 'b' match, so a single 'a' goes.
  const struct {
    std::string text;
    std::string pattern;
    std::string expected;
  } cases[] = {
      // Every position starts a match but the last pattern-length-less-one.
      {as, "a", ""},
      {as, "aa", "a"},
      {as, std::string(8, 'a'), std::string(7, 'a')},
      // A match at every even position: all but the last 'a' goes.
      {abs, "abab", std::string(length / 2 - 1, 'b') + "ab"},
      {abs, "ab", std::string(length / 2, 'b')},
      // Every position starts a near miss.
      {as, std::string(7, 'a') + "b", as},
      {as + "b", std::string(7, 'a') + "b", std::string(length - 1, 'a') + "b"},
  };
  SambaArray list;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " bytes without \"" + c.pattern + '"');
    std::string text = c.text;
    list.removeChars(text, c.pattern.c_str());
    EXPECT_EQ(text.size(), c.expected.size());
    EXPECT_TRUE(text == c.expected);
  }
  // removeChars edits the text it is given and adds nothing to the list it is called on.
  EXPECT_EQ(list.chkEmpty(), 1);
}

}  // namespace
