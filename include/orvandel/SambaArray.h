// libOrvandel: a list of texts that travels as one comma-separated text.
//
// A file server's list-valued setting ("alpha, beta,,gamma ") is read into a
// SambaArray, tested and edited element by element, and written back:
//
//   SambaArray names("alpha, beta,,gamma ");  // elements: alpha, beta, gamma
//   names.isPresent("beta");                  // 1
//   names.add("delta");
//   names.remove("beta");
//   names.toString();                         // " alpha, gamma, delta"
//   char** copies = names.toArray();          // 3 malloc'd C strings
//
// Parsing rules: a comma always ends a field (there is no quoting); runs of
// nothing between commas are skipped; each field loses its leading and
// trailing blanks, where a blank is the space character alone (tabs, line
// ends and other white space are ordinary bytes). Texts are byte strings: no
// character set is assumed and equality is exact bytes.
//
// Memory exhaustion is the only failure. It reaches the caller as
// std::bad_alloc, and every operation below says what is left when it does.
// Nothing is logged and there are no error codes.
//
// Threads: the library has no shared state. Distinct objects may be used from
// distinct threads at once; one object by one thread at a time.
//
// ABI: existing callers are compiled against this exact class. Its layout
// (two public lists, no base, no virtual members), the member signatures and
// their mangled names are fixed; changing any of them moves the soname.

#ifndef ORVANDEL_SAMBAARRAY_H
#define ORVANDEL_SAMBAARRAY_H

#include <list>
#include <string>

#if defined(__GNUC__)
#define ORVANDEL_API __attribute__((visibility("default")))
#else
#define ORVANDEL_API
#endif

class ORVANDEL_API SambaArray {
 public:
  // Not read, filled or changed by any operation of this library; it is
  // created empty and released with the object. Kept for layout
  // compatibility: other code may keep its own texts here.
  std::list<std::string> spareList;

  // The elements, in the order in which they were appended. Elements are
  // only ever appended at the back; removal keeps the order of the rest.
  std::list<std::string> elementList;

  // An empty list.
  //
  //   SambaArray list;  // list.chkEmpty() == 1, list.size() == 0
  SambaArray();

  // Parses `text` into the list, as splitArrayStr does. A null pointer is
  // taken as the empty text and yields an empty list.
  //
  // On memory exhaustion the elements appended so far are released and
  // std::bad_alloc leaves the constructor: no object results.
  //
  //   SambaArray list(" a , b ,,c");  // elements: "a", "b", "c"
  SambaArray(const char* text);  // NOLINT(google-explicit-constructor): callers convert implicitly

  // Releases every element, then spareList.
  ~SambaArray();

  // Iterator to the first element; equals end() when the list is empty.
  // Iterators stay valid as long as the element they denote is not removed.
  //
  //   for (auto it = list.begin(); it != list.end(); ++it) use(*it);
  std::list<std::string>::iterator begin();

  // Iterator one past the last element.
  std::list<std::string>::iterator end();

  // 1 when the list holds no element, 0 otherwise. Never fails.
  //
  //   SambaArray("").chkEmpty() == 1; SambaArray(" ").chkEmpty() == 0
  int chkEmpty();

  // The number of elements, in constant time. Never fails.
  //
  //   SambaArray("a,b,a").size() == 3
  int size();

  // Appends `text` at the back as it is: never trims it and never tests for
  // duplicates. The empty text is a valid element.
  //
  // On memory exhaustion the list is unchanged and std::bad_alloc passes on.
  //
  //   list.add("x"); list.add("x");  // two elements "x"
  void add(std::string text);

  // Removes every element equal to `text` (same length, same bytes); the
  // rest keep their order. No effect when there is none. Never fails.
  //
  //   SambaArray l("a,b,a"); l.remove("a");  // elements: "b"
  void remove(std::string text);

  // 1 when some element equals `text` byte for byte, 0 otherwise: case,
  // blanks and every other byte count. Never fails.
  //
  //   SambaArray l("abc"); l.isPresent("abc") == 1; l.isPresent("ABC") == 0
  int isPresent(std::string text);

  // Appends the fields of `text` at the back, in order, after the elements
  // already there. A field is a maximal run of bytes other than the comma;
  // it is appended with its leading and trailing blanks removed, so a field
  // of blanks only becomes the empty element. Never rejects a field.
  //
  // On memory exhaustion the fields appended before it stay, each complete;
  // the field being appended is not, and std::bad_alloc passes on.
  //
  //   l.splitArrayStr("a, ,b");  // appends "a", "", "b"
  //   l.splitArrayStr(",,,");    // appends nothing
  void splitArrayStr(std::string text);

  // When the list is empty, parses `text` into it as splitArrayStr does and
  // returns 1, also when `text` holds no field (a later populate can then
  // still fill it). Otherwise returns 0 and never looks at `text`. A null
  // pointer is taken as the empty text.
  //
  // On memory exhaustion: as splitArrayStr.
  //
  //   SambaArray l; l.populate("r,s") == 1; l.populate("t") == 0
  int populate(const char* text);

  // The list as one text: a blank, then the elements separated by ", ".
  // The leading blank is always there, so the empty list renders as " ",
  // which parses back as one empty element. Each element contributes its
  // bytes up to its first NUL. Never changes the object.
  //
  // On memory exhaustion nothing is left allocated and std::bad_alloc
  // passes on.
  //
  //   SambaArray("a,,b").toString() == " a, b"
  //   SambaArray().toString() == " "
  std::string toString();

  // The elements as a block of size() pointers from malloc, each to its own
  // strdup copy of an element cut at its first NUL; there is no terminating
  // null pointer. The caller frees each copy and then the block. The object
  // keeps no reference to any of them. For an empty list the block has zero
  // size and may be a null pointer, which free accepts.
  //
  // When malloc or strdup fails, every copy made so far and the block are
  // freed and std::bad_alloc is thrown; the object is unchanged.
  //
  //   char** copies = list.toArray();
  //   for (int i = 0; i < list.size(); ++i) free(copies[i]);
  //   free(copies);
  char** toArray();

  // Erases from `text`, in place, the first character of every occurrence of
  // `pattern` in the text as it was given, overlapping occurrences included.
  // An occurrence that the erasures form by joining what was around them is
  // not an occurrence. A null or empty pattern leaves `text` unchanged.
  // Neither reads nor changes the object; never allocates, never fails.
  //
  //   removeChars(t = "a-b-c", "-");    // t == "abc"
  //   removeChars(t = "xAByAB", "AB");  // t == "xByB"
  //   removeChars(t = "AAB", "AB");     // t == "AB"
  void removeChars(std::string& text, const char* pattern);
};

// Removes the leading and trailing blanks (space characters) of `text` in
// place; blanks between other characters stay, tabs are never removed. A
// text of blanks only becomes empty. Never allocates, never fails.
//
//   strip(t = " a b ");  // t == "a b"
//   strip(t = "   ");    // t == ""
ORVANDEL_API void strip(std::string& text);

#endif  // ORVANDEL_SAMBAARRAY_H
