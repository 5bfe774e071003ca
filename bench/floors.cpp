// The floors (floors_peers.h): lower bounds that do each operation's work
// at the costs the interface forces, built without the library's code. What
// each floor is, and why nothing can do less, is in bench/README.md
// ("Floors").

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "floors_peers.h"

namespace {

using bench::Elements;

// Makes the optimiser treat what `pointer` points to as used.
inline void keep(const void* pointer) { asm volatile("" : : "r"(pointer) : "memory"); }

// std::list's own node and header, as libstdc++ lays them out: the floors
// link and unlink nodes themselves, with no call into libstdc++.
using Node = std::_List_node<std::string>;
using Link = std::__detail::_List_node_base;

void countNodes([[maybe_unused]] Link* header, [[maybe_unused]] int change) {
#if _GLIBCXX_USE_CXX11_ABI
  static_cast<std::__detail::_List_node_header*>(header)->_M_size += change;
#endif
}

// The one pass over the bytes that finds every comma, and the result the
// interface forces: a std::list of the elements, each node from operator new
// with its std::string made from its slice (the trimmed field, whose place
// is known beforehand) and linked at the back by hand; then the list
// released, as the library's result is. No trimming, no search for the
// fields' ends, no call into libstdc++ to link a node.
void fill(const char* const begin, std::size_t length, const bench::ParsePlan& plan) {
  const char* const end = begin + length;
  std::size_t commas = 0;
  for (const char* at = begin;
       (at = static_cast<const char*>(std::memchr(at, ',', end - at))) != nullptr; ++at) {
    ++commas;
  }
  keep(&commas);

  Elements elements;
  Link* const header = elements.end()._M_node;
  for (std::size_t i = 0; i < plan.count; ++i) {
    const bench::Slice& slice = plan.slices[i];
    auto* const node = static_cast<Node*>(::operator new(sizeof(Node)));
    ::new (node->_M_valptr()) std::string(begin + slice.offset, slice.length);
    node->_M_next = header;
    node->_M_prev = header->_M_prev;
    header->_M_prev->_M_next = node;
    header->_M_prev = node;
    countNodes(header, 1);
  }
  keep(&elements);
}

// Equal length, then every byte from the first until one differs; in line.
bool equalBytes(const std::string& left, const std::string& right) {
  const std::size_t length = right.size();
  if (left.size() != length) return false;
  const char* const a = left.data();
  const char* const b = right.data();
  std::size_t i = 0;
  while (i != length && a[i] == b[i]) ++i;
  return i == length;
}

bool equalMemcmp(const std::string& left, const std::string& right) {
  return left.size() == right.size() && std::memcmp(left.data(), right.data(), right.size()) == 0;
}

template <bool (*kEqual)(const std::string&, const std::string&)>
int isPresentWith(const Elements& elements, const std::string& text) {
  for (const std::string& element : elements) {
    if (kEqual(element, text)) return 1;
  }
  return 0;
}

template <bool (*kEqual)(const std::string&, const std::string&)>
void removeWith(Elements& elements, const std::string& text) {
  Link* const header = elements.end()._M_node;
  for (Link* link = header->_M_next; link != header;) {
    Link* const next = link->_M_next;
    Node* const node = static_cast<Node*>(link);
    if (kEqual(*node->_M_valptr(), text)) {
      link->_M_prev->_M_next = next;
      next->_M_prev = link->_M_prev;
      countNodes(header, -1);
      node->_M_valptr()->~basic_string();
      ::operator delete(node, sizeof(Node));
    }
    link = next;
  }
}

// Every byte of a kLength-byte pattern tested at every place from `first`
// on (the first place it matches), the byte stored and the write position
// advanced unless all matched: no branch on the bytes, eight places a loop.
template <std::size_t kLength>
std::size_t erasePattern(char* data, std::size_t length, const char* pattern, std::size_t first) {
  const std::size_t places = length - kLength + 1;
  std::size_t write = first;
  std::size_t read = first;
  const auto matches = [&](std::size_t at) {
    bool all = true;
    for (std::size_t i = 0; i < kLength; ++i) all &= data[at + i] == pattern[i];
    return all;
  };
  for (; read + 8 <= places; read += 8) {
#pragma GCC unroll 8  // eight independent stores a loop, as the library's block loop has
    for (std::size_t i = 0; i < 8; ++i) {
      const bool match = matches(read + i);
      data[write] = data[read + i];
      write += match ? 0 : 1;
    }
  }
  for (; read < places; ++read) {
    const bool match = matches(read);
    data[write] = data[read];
    write += match ? 0 : 1;
  }
  std::memmove(data + write, data + places, length - places);
  return write + length - places;
}

// The first place where the kLength-byte pattern begins: memchr to its
// first byte, the rest compared there; nullopt if none.
template <std::size_t kLength>
std::optional<std::size_t> firstMatch(const char* data, std::size_t length, const char* pattern) {
  std::size_t from = 0;
  while (from + kLength <= length) {
    const void* found = std::memchr(data + from, pattern[0], length - kLength + 1 - from);
    if (found == nullptr) return std::nullopt;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    if (std::memcmp(data + at + 1, pattern + 1, kLength - 1) == 0) return at;
    from = at + 1;
  }
  return std::nullopt;
}

// Jumps from match to match with memchr and moves the runs between with
// memmove (where matches are rare). A one-byte pattern's matches are its
// byte's; a longer one's are checked further where memchr stops.
template <std::size_t kLength>
const char* nextMatch(const char* from, const char* end, const char* pattern) {
  if constexpr (kLength == 1) {
    return static_cast<const char*>(
        std::memchr(from, pattern[0], static_cast<std::size_t>(end - from)));
  }
  while (end - from >= static_cast<std::ptrdiff_t>(kLength)) {
    const auto* found = static_cast<const char*>(
        std::memchr(from, pattern[0], static_cast<std::size_t>(end - from) - (kLength - 1)));
    if (found == nullptr || std::memcmp(found + 1, pattern + 1, kLength - 1) == 0) return found;
    from = found + 1;
  }
  return nullptr;
}

template <std::size_t kLength>
void scanMatches(std::string& text, const char* pattern) {
  const std::string& given = text;
  const char* const end = given.data() + given.size();
  const char* found = nextMatch<kLength>(given.data(), end, pattern);
  if (found == nullptr) return;
  char* const data = &text[0];
  char* write = data + (found - given.data());
  const char* read = write + 1;
  while ((found = nextMatch<kLength>(read, end, pattern)) != nullptr) {
    std::memmove(write, read, static_cast<std::size_t>(found - read));
    write += found - read;
    read = found + 1;
  }
  std::memmove(write, read, static_cast<std::size_t>(end - read));
  text.erase(static_cast<std::size_t>(write - data) + static_cast<std::size_t>(end - read));
}

}  // namespace

namespace bench::floors {

// The empty text is told by its first byte: its length needs no strlen.
void parse(const char* text, const ParsePlan& plan) {
  fill(text, text[0] == '\0' ? 0 : std::strlen(text), plan);
}

void splitArrayStr(std::string text, const ParsePlan& plan) {
  const std::string& given = text;
  fill(given.data(), given.size(), plan);
}

// The result's length from the elements' sizes (one allocation needs it
// first), a std::string of that length (its constructor writes every byte:
// C++17 has no way to size a string without writing it), the elements'
// bytes copied in with the separators, and one memchr over the result for
// the NUL that would cut an element, which the contract makes every result
// pay for. Returned to the caller, who releases it.
std::string toStringFill(const Elements& elements) {
  std::size_t length = 1;
  for (const std::string& element : elements) length += element.size() + 2;
  if (!elements.empty()) length -= 2;
  std::string result(length, ' ');
  char* const out = &result[0];
  char* end = out + 1;
  bool first = true;
  for (const std::string& element : elements) {
    if (!first) {
      end[0] = ',';
      end[1] = ' ';
      end += 2;
    }
    first = false;
    std::memcpy(end, element.data(), element.size());
    end += element.size();
  }
  keep(std::memchr(out, '\0', length));
  return result;
}

#if _GLIBCXX_USE_CXX11_ABI
namespace {

// One element: the blank and the element appended; no length first and no
// fill.
std::string appendOne(const std::string& element) {
  std::string result(" ", 1);
  result.append(element.data(), element.size());
  // Its bytes looked at for a NUL: strlen stops at the first, the terminator
  // where there is none.
  const std::size_t beforeNul = std::strlen(element.c_str());
  keep(&beforeNul);
  return result;
}

}  // namespace
#endif

// With the C++11 string, which holds up to 15 bytes in itself, the empty list
// and one element are made by appending to the blank: it grows at most once,
// to the result's length. Otherwise, and always with the legacy string, where
// the blank itself takes a buffer, the fill. No stack protector: the floor
// has no buffer of its own, and the check is no cost the interface forces.
[[gnu::no_stack_protector]] std::string toStringAppend(const Elements& elements) {
#if _GLIBCXX_USE_CXX11_ABI
  if (elements.empty()) return {" ", 1};
  if (std::next(elements.begin()) == elements.end()) return appendOne(elements.front());
#endif
  return toStringFill(elements);
}

// The block of pointers (its size from std::list::size, which walks the
// legacy list), a malloc per element of its size plus one, one memcpy of its
// bytes and terminator, then every free. No strlen.
void toArray(const Elements& elements) {
  auto** const copies = static_cast<char**>(std::malloc(elements.size() * sizeof(char*)));
  std::size_t made = 0;
  for (const std::string& element : elements) {
    copies[made] = static_cast<char*>(std::malloc(element.size() + 1));
    std::memcpy(copies[made++], element.c_str(), element.size() + 1);
  }
  keep(copies);
  for (std::size_t i = 0; i < made; ++i) std::free(copies[i]);
  std::free(copies);
}

// A node from operator new, the caller's copy moved into it, linked at the
// back by hand.
void add(Elements& elements, std::string text) {
  auto* const node = static_cast<Node*>(::operator new(sizeof(Node)));
  ::new (node->_M_valptr()) std::string(std::move(text));
  Link* const header = elements.end()._M_node;
  node->_M_next = header;
  node->_M_prev = header->_M_prev;
  header->_M_prev->_M_next = node;
  header->_M_prev = node;
  countNodes(header, 1);
}

// The count the C++11 list keeps; the legacy list keeps none, so a walk.
long size(const Elements& elements) {
  const Link* const header = elements.end()._M_node;
#if _GLIBCXX_USE_CXX11_ABI
  return static_cast<long>(static_cast<const std::__detail::_List_node_header*>(header)->_M_size);
#else
  long count = 0;
  for (const Link* link = header->_M_next; link != header; link = link->_M_next) ++count;
  return count;
#endif
}

int isPresentBytes(const Elements& elements, std::string text) {
  return isPresentWith<equalBytes>(elements, text);
}
int isPresentMemcmp(const Elements& elements, std::string text) {
  return isPresentWith<equalMemcmp>(elements, text);
}
void removeBytes(Elements& elements, std::string text) { removeWith<equalBytes>(elements, text); }
void removeMemcmp(Elements& elements, std::string text) { removeWith<equalMemcmp>(elements, text); }

void removeCharsScan(std::string& text, const char* pattern) {
  if (pattern[1] == '\0') {
    scanMatches<1>(text, pattern);
  } else if (pattern[2] == '\0') {
    scanMatches<2>(text, pattern);
  } else {
    removeCharsPattern(text, pattern);
  }
}

// A one-byte pattern: its first occurrence found with memchr, then every
// byte from there read, compared and stored, no branch, eight bytes a loop
// (where matches are dense). A text without one is not written: in the
// legacy flavour a write would unshare it, so the library searches first too.
// A longer pattern takes floor.pattern's pass, which is this one for it.
void removeCharsBytes(std::string& text, const char* pattern) {
  if (pattern[1] != '\0') {
    removeCharsPattern(text, pattern);
    return;
  }
  const std::string& given = text;
  const std::size_t length = given.size();
  const auto found = firstMatch<1>(given.data(), length, pattern);
  if (!found) return;
  std::size_t write = *found;
  char* const data = &text[0];
  const char first = pattern[0];
  std::size_t read = write;
  for (; read + 8 <= length; read += 8) {
#pragma GCC unroll 8  // eight independent stores a loop, as the library's block loop has
    for (std::size_t i = 0; i < 8; ++i) {
      const char byte = data[read + i];
      data[write] = byte;
      write += byte != first ? 1 : 0;
    }
  }
  for (; read < length; ++read) {
    data[write] = data[read];
    write += data[read] != first ? 1 : 0;
  }
  text.erase(write);
}

// The bench's longer patterns have two bytes; others are tested byte by byte.
// A pattern of one or two bytes is told by its bytes, without strlen. The
// first match is found before any byte is written, as in removeCharsBytes.
void removeCharsPattern(std::string& text, const char* pattern) {
  const std::string& given = text;
  const std::size_t length = given.size();
  if (pattern[1] != '\0' && pattern[2] == '\0') {
    const auto first = firstMatch<2>(given.data(), length, pattern);
    if (first) text.erase(erasePattern<2>(&text[0], length, pattern, *first));
    return;
  }
  if (length == 0 || (pattern[1] != '\0' && std::strlen(pattern) > length)) return;
  const auto first = firstMatch<1>(given.data(), length, pattern);
  if (first) text.erase(erasePattern<1>(&text[0], length, pattern, *first));
}

// Reads the blanks at both ends and the first byte past them, moves the kept
// bytes to the front once and sets the new length.
void strip(std::string& text) {
  const std::string& given = text;
  const char* const data = given.data();
  std::size_t first = 0;
  std::size_t last = given.size();
  while (first != last && data[first] == ' ') ++first;
  while (last != first && data[last - 1] == ' ') --last;
  if (first == 0 && last == given.size()) return;
  std::memmove(&text[0], data + first, last - first);
  text.erase(last - first);
}

}  // namespace bench::floors
