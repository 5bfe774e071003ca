// The floors and the peers of the benchmarks (bench/README.md, "Floors" and
// "Peers"), built as a shared object of their own, liborvandel_floors_peers,
// so that they are called as the library is: through the PLT, with their
// arguments as the library's signatures take them (a by-value text is the
// caller's copy). Compiled with the flavour's std::string, like subjects.cpp,
// which calls them; none of it uses the library's code.
//
// A floor makes what the library's result forces and releases it (or, for
// the edits in place, leaves the edited text), in the same call; the
// toString floors return their text, as the library does. A peer returns its
// result as a caller of the standard library would get it.

#ifndef ORVANDEL_BENCH_FLOORS_PEERS_H
#define ORVANDEL_BENCH_FLOORS_PEERS_H

#include <cstddef>
#include <list>
#include <string>

#define ORVANDEL_BENCH_API __attribute__((visibility("default")))

namespace bench {

using Elements = std::list<std::string>;

// Where one element lies in the text it is parsed from, trimmed; the parse
// floors know these beforehand.
struct Slice {
  std::size_t offset;
  std::size_t length;
};

// What the parse floors are given besides the text: the slices.
struct ParsePlan {
  const Slice* slices;
  std::size_t count;
};

namespace floors {

ORVANDEL_BENCH_API void parse(const char* text, const ParsePlan& plan);
ORVANDEL_BENCH_API void splitArrayStr(std::string text, const ParsePlan& plan);
ORVANDEL_BENCH_API std::string toStringFill(const Elements& elements);
ORVANDEL_BENCH_API std::string toStringAppend(const Elements& elements);
ORVANDEL_BENCH_API void toArray(const Elements& elements);
ORVANDEL_BENCH_API void add(Elements& elements, std::string text);
ORVANDEL_BENCH_API long size(const Elements& elements);
// Same length, then the bytes: in line (.bytes) or by memcmp (.memcmp).
ORVANDEL_BENCH_API int isPresentBytes(const Elements& elements, std::string text);
ORVANDEL_BENCH_API int isPresentMemcmp(const Elements& elements, std::string text);
ORVANDEL_BENCH_API void removeBytes(Elements& elements, std::string text);
ORVANDEL_BENCH_API void removeMemcmp(Elements& elements, std::string text);
// First byte only: .scan jumps with memchr, .bytes stores every byte.
ORVANDEL_BENCH_API void removeCharsScan(std::string& text, const char* pattern);
ORVANDEL_BENCH_API void removeCharsBytes(std::string& text, const char* pattern);
// Every byte of the pattern tested at every place, no branch on the bytes.
ORVANDEL_BENCH_API void removeCharsPattern(std::string& text, const char* pattern);
ORVANDEL_BENCH_API void strip(std::string& text);

}  // namespace floors

namespace peers {

ORVANDEL_BENCH_API Elements parseIstringstream(const char* text);
ORVANDEL_BENCH_API Elements parseBoost(const char* text);
ORVANDEL_BENCH_API Elements parseAbsl(const char* text);
ORVANDEL_BENCH_API Elements parseReference(const char* text);
ORVANDEL_BENCH_API Elements splitReference(std::string text);
ORVANDEL_BENCH_API std::string toStringOstringstream(const Elements& elements);
ORVANDEL_BENCH_API std::string toStringStrJoin(const Elements& elements);
ORVANDEL_BENCH_API std::string toStringReference(const Elements& elements);
ORVANDEL_BENCH_API char** toArrayStrdup(const Elements& elements);
ORVANDEL_BENCH_API void addPushBack(Elements& elements, std::string text);
ORVANDEL_BENCH_API long sizeDistance(const Elements& elements);
ORVANDEL_BENCH_API int isPresentFind(const Elements& elements, std::string text);
ORVANDEL_BENCH_API void removeListRemove(Elements& elements, std::string text);
ORVANDEL_BENCH_API void removeCharsEraseRemove(std::string& text, const char* pattern);
ORVANDEL_BENCH_API void removeCharsReference(std::string& text, const char* pattern);
ORVANDEL_BENCH_API void stripErase(std::string& text);
ORVANDEL_BENCH_API void stripBoost(std::string& text);
ORVANDEL_BENCH_API void stripAbsl(std::string& text);
ORVANDEL_BENCH_API void stripReference(std::string& text);

}  // namespace peers

}  // namespace bench

#endif  // ORVANDEL_BENCH_FLOORS_PEERS_H
