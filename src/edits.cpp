// The two edits of a caller's text that never touch an object: trimming
// blanks (strip) and erasing a pattern (removeChars).
//
// Both look at the text through a const reference first and change it only
// when there is something to change. A text that needs no change is then
// never touched, and with the legacy flavour's copy-on-write string the one
// allocation that a change of a shared text needs happens in a call that
// reports failure by throwing, before any byte has moved.

#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>

#include "orvandel/SambaArray.h"
#include "text.h"

namespace {

// Blanks only: clear() moves nothing, and the copy-on-write string drops a
// shared buffer rather than copy it, so that this cannot fail. Out of line,
// so that the other texts' calls do not set up for clear()'s release of a
// shared buffer.
[[gnu::noinline]] void clearBlanks(std::string& text) { text.clear(); }

}  // namespace

void strip(std::string& text) {
  const std::string& given = text;
  const char* const data = given.data();
  const char* first = data;
  const char* last = data + given.size();
  orvandel::trimBlanks(first, last);
  const auto keepFrom = static_cast<std::size_t>(first - data);
  const auto kept = static_cast<std::size_t>(last - first);
  if (kept == given.size()) return;
  if (kept == 0) {
    clearBlanks(text);
    return;
  }
  // Non-const operator[], not data(): it is the only step that may allocate
  // (unsharing a shared buffer) and it may throw, before any byte has moved.
  // Then one move and the new length, which shortens and allocates nothing.
  char* const out = &text[0];  // NOLINT(readability-container-data-pointer)
  if (keepFrom != 0) std::memmove(out, out + keepFrom, kept);
  text.erase(kept);
}

namespace {

// What removeChars looks for: where the next match begins, and whether one
// begins at a given place. Both read the text only. A place's key holds the
// bytes a match is first tested on, the place's own byte in its low eight
// bits, so that the blocks below read each byte once.

unsigned byteAt(const char* place) { return static_cast<unsigned char>(*place); }

// A one-byte pattern: memchr finds it.
struct OneByte {
  char byte;
  static unsigned key(const char* place) { return byteAt(place); }
  bool matches(unsigned key, const char* /*place*/) const { return key == byteAt(&byte); }
  const char* next(const char* from, const char* stop) const {
    return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(stop - from)));
  }
};

// memchr finds the candidates, places of the pattern's first byte. It is
// given the whole key and converts it to unsigned char, which keeps the low
// eight bits, the first byte: the matcher needs no register for that byte.
template <class Matcher>
const char* nextMatch(const Matcher& matcher, const char* from, const char* stop) {
  while (from != stop) {
    const auto* candidate = static_cast<const char*>(
        std::memchr(from, static_cast<int>(matcher.head), static_cast<std::size_t>(stop - from)));
    if (candidate == nullptr || matcher.matches(Matcher::key(candidate), candidate)) {
      return candidate;
    }
    from = candidate + 1;
  }
  return nullptr;
}

// A two-byte pattern: both bytes in the key, compared at once.
struct TwoBytes {
  unsigned head;
  static unsigned key(const char* place) { return byteAt(place) | byteAt(place + 1) << 8U; }
  bool matches(unsigned key, const char* /*place*/) const { return key == head; }
  const char* next(const char* from, const char* stop) const {
    return nextMatch(*this, from, stop);
  }
};

// A longer one: its first two bytes so, then the rest by memcmp.
struct Longer : TwoBytes {
  const char* rest;
  std::size_t restLength;
  bool matches(unsigned key, const char* place) const {
    return key == head && std::memcmp(place + 2, rest, restLength) == 0;
  }
  const char* next(const char* from, const char* stop) const {
    return nextMatch(*this, from, stop);
  }
};

// The rule is the plain model's (tests/support/reference_model.h,
// reference::removeChars): erase the first byte of a match, then search again
// from the same place. It is done here in one pass, the kept bytes moved
// down behind the scan; matching reads only bytes at or after the scan, which
// the move has not overwritten yet, so every match is one of the text as
// given. Two speeds, because neither alone is good on every text
// (bench/README.md, removeChars): sparse, from match to match with memchr and
// memmove; dense, place by place in blocks without a branch, once matches
// come close together, until two blocks in a row hold none.

// The rule at one place: its byte stored at `out`, and `out` advanced unless
// a match begins there, with no branch. Returns `out`.
template <class Matcher>
char* erasePlace(char* out, const char* in, const Matcher& matcher) {
  const unsigned key = Matcher::key(in);
  const bool match = matcher.matches(key, in);
  *out = static_cast<char>(key);
  return out + (match ? 0 : 1);
}

// Places the dense path takes at once: a pair of blocks that erases nothing
// ends it.
constexpr std::size_t kBlock = 8;
// Two matches in a row this close to the one before make a run dense: there
// a block's stores cost less than memchr's call and a move.
constexpr std::size_t kNear = 8;
// Runs shorter than this are moved in line: memmove's call costs more.
constexpr std::size_t kShortMove = 8;

template <class Matcher>
char* eraseBlock(char* out, const char* in, const Matcher& matcher) {
// Unrolled whole (8 is kBlock): no loop test between the places.
#pragma GCC unroll 8
  for (std::size_t i = 0; i < kBlock; ++i) out = erasePlace(out, in + i, matcher);
  return out;
}

void moveDown(char* to, const char* from, std::size_t bytes) {
  if (bytes >= kShortMove) {
    std::memmove(to, from, bytes);
    return;
  }
  for (std::size_t i = 0; i < bytes; ++i) to[i] = from[i];
}

// The dense path from data[scan] on, data[0, write) kept: pairs of blocks
// while each pair erases something. Returns true when that reached `stop`,
// the last places then going by blocks and one at a time; false, with
// `write` and `scan` after the pair that held none, to go on sparse.
// Always in line: out of line, `write` and `scan` live in memory, and a
// dense text costs about 1.7 times the instructions. scan + 2 * kBlock
// cannot wrap: scan is within a text of at most max_size() bytes, far below
// SIZE_MAX.
template <class Matcher>
[[gnu::always_inline]] inline bool eraseDenseRun(char* data, std::size_t stop, std::size_t& write,
                                                 std::size_t& scan, const Matcher& matcher) {
  bool erased = true;
  for (; erased && scan + 2 * kBlock <= stop; scan += 2 * kBlock) {
    char* const out = eraseBlock(data + write, data + scan, matcher);
    const auto end =
        static_cast<std::size_t>(eraseBlock(out, data + scan + kBlock, matcher) - data);
    erased = end != write + 2 * kBlock;
    write = end;
  }
  if (!erased) return false;
  for (; scan + kBlock <= stop; scan += kBlock) {
    write = static_cast<std::size_t>(eraseBlock(data + write, data + scan, matcher) - data);
  }
  for (; scan < stop; ++scan) {
    write = static_cast<std::size_t>(erasePlace(data + write, data + scan, matcher) - data);
  }
  return true;
}

// A one-byte pattern in a text of fewer places than this past its first
// match: one near match, not two, makes the run dense. A short text has too
// few places left for memchr's calls to pay back, and a wrong guess costs at
// most those few places. Two-byte patterns keep two: on the texts measured
// they gain nothing from it (bench/README.md).
constexpr std::size_t kShortText = 64;

// Erases the first byte of every match that begins in data[0, stop), the
// first of them at `first`; returns the kept length. The sparse path, and
// the switch to the dense one. `wasNear` counts the first match as near its
// predecessor, so that one more near match makes the run dense (the short
// text's rule). The matcher is a copy: the bytes stored cannot alias it.
template <class Matcher>
std::size_t eraseMatches(char* data, std::size_t length, std::size_t stop, std::size_t first,
                         const Matcher matcher, bool wasNear) {
  std::size_t write = first;
  std::size_t scan = first + 1;  // the first match's byte is erased
  for (;;) {
    const char* const found = matcher.next(data + scan, data + stop);
    if (found == nullptr) break;
    const auto at = static_cast<std::size_t>(found - data);
    moveDown(data + write, data + scan, at - scan);
    write += at - scan;
    const bool near = at - scan < kNear;
    scan = at + 1;
    if (!near || !wasNear) {
      wasNear = near;
      continue;
    }
    if (eraseDenseRun(data, stop, write, scan, matcher)) break;
    wasNear = false;
  }
  moveDown(data + write, data + scan, length - scan);
  return write + length - scan;
}

// A one-byte pattern's first match with at most this many places after it:
// they are taken as the dense path's tail takes them, without a search for
// the next match and a move of the rest, whose calls cost more over so few
// bytes.
constexpr std::size_t kShortRest = 12;

// Every place after the first match of a one-byte pattern, up to the text's
// end, data[0, first) kept. Returns the kept length. The loops are
// eraseDenseRun's last two, written again on purpose: the same loops as one
// in-line function for both made GCC allocate the registers of the one-byte
// path otherwise: a dense 64-byte text cost 3 % more (bench/README.md).
template <class Matcher>
[[gnu::always_inline]] inline std::size_t eraseShort(char* data, std::size_t end, std::size_t first,
                                                     const Matcher& matcher) {
  std::size_t write = first;
  std::size_t scan = first + 1;  // the first match's byte is erased
  for (; scan + kBlock <= end; scan += kBlock) {
    write = static_cast<std::size_t>(eraseBlock(data + write, data + scan, matcher) - data);
  }
  for (; scan < end; ++scan) {
    write = static_cast<std::size_t>(erasePlace(data + write, data + scan, matcher) - data);
  }
  return write;
}

// Finds the first match through a const reference: a text without one is
// never touched, and with the legacy flavour's copy-on-write string the one
// allocation that a change of a shared text needs happens before any byte
// has moved.
template <class Matcher>
void eraseIn(std::string& text, std::size_t stop, const Matcher matcher) {
  const std::string& given = text;
  const char* const found = matcher.next(given.data(), given.data() + stop);
  if (found == nullptr) return;
  const auto first = static_cast<std::size_t>(found - given.data());
  // Non-const operator[], not data(): unsharing a shared buffer may throw
  // here, leaving the text as it was; the noexcept data() could not.
  char* const data = &text[0];  // NOLINT(readability-container-data-pointer)
  // The places from the first match on, which both short-text rules test.
  const std::size_t rest = stop - first;
  if (std::is_same_v<Matcher, OneByte> && rest <= kShortRest) {
    text.erase(eraseShort(data, stop, first, matcher));  // stop is the end
    return;
  }
  const bool shortText = std::is_same_v<Matcher, OneByte> && rest <= kShortText;
  text.erase(eraseMatches(data, given.size(), stop, first, matcher, shortText));
}

// A pattern may point into the text itself, whose bytes the erasures move:
// a longer pattern's matcher then compares with a copy of its rest, made
// before any byte moves. Up to this many bytes the copy is on the stack; a
// longer one is the one allocation that removeChars makes with the C++11
// string. One and two byte patterns are held in the matcher's own key.
constexpr std::size_t kRestOnStack = 64;

bool pointsInto(const std::string& text, const char* place) {
  const std::less<> before;
  return !before(place, text.data()) && before(place, text.data() + text.size());
}

// A function for each length of pattern, out of line, that removeChars
// jumps to: each sets up only the frame its own path needs. One function
// holding every path saved the registers of the busiest before its first
// test, and a text without a two-byte match paid for it (bench/README.md).

[[gnu::noinline]] void eraseOneByte(std::string& text, const OneByte one) {
  eraseIn(text, text.size(), one);
}

[[gnu::noinline]] void eraseTwoBytes(std::string& text, const TwoBytes two) {
  const std::size_t length = text.size();
  if (length < 2) return;
  eraseIn(text, length - 1, two);  // matches begin below the last byte
}

// Patterns of three bytes and more, their length counted from the third
// byte; the stack protector checks the buffer of one that points into the
// text.
[[gnu::noinline]] void eraseLonger(std::string& text, const char* pattern) {
  std::size_t patternLength = 3;
  while (pattern[patternLength] != '\0') ++patternLength;
  const std::size_t length = text.size();
  if (patternLength > length) return;
  const TwoBytes two{TwoBytes::key(pattern)};
  const std::size_t stop = length - patternLength + 1;  // matches begin below
  const std::size_t restLength = patternLength - 2;
  if (!pointsInto(text, pattern)) {
    eraseIn(text, stop, Longer{two, pattern + 2, restLength});
    return;
  }
  char onStack[kRestOnStack];
  std::string onHeap;
  const char* rest = onStack;
  if (restLength <= kRestOnStack) {
    std::memcpy(onStack, pattern + 2, restLength);
  } else {
    onHeap.assign(pattern + 2, restLength);
    rest = onHeap.data();
  }
  eraseIn(text, stop, Longer{two, rest, restLength});
}

}  // namespace

// Erases the first character of every occurrence of `pattern` in the text as
// given. The pattern's length is told by its bytes, not strlen: patterns are
// a few bytes, for which strlen's call costs more than the count
// (bench/README.md, removeChars).
void SambaArray::removeChars(std::string& text, const char* pattern) {
  if (pattern == nullptr || pattern[0] == '\0' || text.empty()) return;
  if (pattern[1] == '\0') {
    eraseOneByte(text, OneByte{pattern[0]});
  } else if (pattern[2] == '\0') {
    eraseTwoBytes(text, TwoBytes{TwoBytes::key(pattern)});
  } else {
    eraseLonger(text, pattern);
  }
}
