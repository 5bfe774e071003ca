/// @file
/// libOrvandel: a list of texts that travels as one comma-separated text.
///
/// The library's one public header: the class SambaArray and the function
/// strip().

/// @mainpage libOrvandel
///
/// A file server's list-valued setting ("alpha, beta,,gamma ") is read into a
/// SambaArray, tested and edited element by element, and written back:
///
/// @code
///   SambaArray names("alpha, beta,,gamma ");  // elements: alpha, beta, gamma
///   names.isPresent("beta");                  // 1
///   names.add("delta");
///   names.remove("beta");
///   names.toString();                         // " alpha, gamma, delta"
///   char** copies = names.toArray();          // 3 malloc'd C strings
/// @endcode
///
/// Parsing rules: a comma always ends a field (there is no quoting); runs of
/// nothing between commas are skipped; each field loses its leading and
/// trailing blanks, where a blank is the space character alone (tabs, line
/// ends and other white space are ordinary bytes). Texts are byte strings: no
/// character set is assumed and equality is exact bytes.
///
/// Two failures reach the caller, as exceptions: memory exhaustion, as
/// std::bad_alloc, and a text longer than std::string's max_size(), as
/// std::length_error (a rendered list, or one field of a C string being
/// parsed). Every operation says which it throws and what is left when it
/// does. Nothing is logged and there are no error codes.
///
/// Threads: the library has no shared state. Distinct objects may be used from
/// distinct threads at once; one object by one thread at a time.
///
/// ABI: existing callers are compiled against this exact class. Its layout
/// (two public lists, no base, no virtual members), the member signatures and
/// their mangled names are fixed; changing any of them moves the soname.
///
/// Flavours: libOrvandel.so.0 comes in two builds of the same sources. The
/// C++11 flavour uses g++'s default std::string; the legacy flavour uses the
/// old copy-on-write std::string of g++ before 5 (-D_GLIBCXX_USE_CXX11_ABI=0),
/// for callers compiled with such a compiler. A caller must be compiled with
/// the string ABI of the flavour it runs with; this header refuses the other
/// one at compile time, and `orvandel-compat` tells which flavour a program
/// needs.
///
/// Version: `<orvandel/version.h>`, included here, gives the version of the
/// library this header belongs to: ORVANDEL_VERSION_MAJOR, _MINOR and _PATCH,
/// ORVANDEL_VERSION_STRING ("1.2.3") and ORVANDEL_VERSION, one number to
/// compare: major * 10000 + minor * 100 + patch, so 1.2.3 is 10203 and
/// `#if ORVANDEL_VERSION >= 10203` asks for 1.2.3 or later.
///
/// The whole interface: SambaArray and strip(), declared in
/// `<orvandel/SambaArray.h>`; the manual page is SambaArray(3).

#ifndef ORVANDEL_SAMBAARRAY_H
#define ORVANDEL_SAMBAARRAY_H

#include <list>
#include <string>

#include "orvandel/flavour.h"
#include "orvandel/version.h"

// A caller of the other string ABI would link against names this library
// does not export, or not load at all: say so now.
#if defined(_GLIBCXX_USE_CXX11_ABI)
#if ORVANDEL_LEGACY_ABI && _GLIBCXX_USE_CXX11_ABI
#error \
    "This libOrvandel is the legacy flavour (old std::string ABI): compile with -D_GLIBCXX_USE_CXX11_ABI=0 (its CMake package and orvandel.pc add it), or install the C++11 flavour."
#elif !ORVANDEL_LEGACY_ABI && !_GLIBCXX_USE_CXX11_ABI
#error \
    "This libOrvandel is the C++11 flavour (g++'s default std::string ABI): compile without -D_GLIBCXX_USE_CXX11_ABI=0, or install the legacy flavour."
#endif
#endif

// libstdc++'s debug mode makes std::list another class of another size
// (std::__debug::list) under the same mangled names of SambaArray's members:
// such a caller would link and load, then break the library's objects.
#if defined(_GLIBCXX_DEBUG)
#error \
    "libOrvandel is built with libstdc++'s normal containers, and -D_GLIBCXX_DEBUG (libstdc++'s debug mode) gives std::list another layout: compile without -D_GLIBCXX_DEBUG; -D_GLIBCXX_ASSERTIONS keeps the layout and still checks."
#endif

/// @def ORVANDEL_API
/// Marks the names that libOrvandel.so.0 exports: everything else in the
/// library is hidden. Not meant for use by callers.
#if defined(__GNUC__)
#define ORVANDEL_API __attribute__((visibility("default")))
#else
#define ORVANDEL_API
#endif

/// A list of texts, read from and written back as one comma-separated text.
///
/// The elements are kept in the order in which they were appended;
/// duplicates are kept and equality is exact bytes. Failures are memory
/// exhaustion (std::bad_alloc) and a text past std::string's max_size()
/// (std::length_error); each member says which it throws and what is left.
///
/// @code
///   SambaArray shares("homes, printers");  // "homes", "printers"
///   shares.add("public");
///   shares.toString();                     // " homes, printers, public"
/// @endcode
class ORVANDEL_API SambaArray {
 public:
  /// Not read, filled or changed by any operation of this library; it is
  /// created empty and released with the object. Kept for layout
  /// compatibility: other code may keep its own texts here.
  std::list<std::string> spareList;

  /// The elements, in the order in which they were appended. Elements are
  /// only ever appended at the back; removal keeps the order of the rest.
  std::list<std::string> elementList;

  /// An empty list. Never fails.
  ///
  /// @code
  ///   SambaArray list;  // list.chkEmpty() == 1, list.size() == 0
  /// @endcode
  SambaArray();

  /// Parses `text` into the list, as splitArrayStr() does. A null pointer is
  /// taken as the empty text and yields an empty list.
  ///
  /// @param text The comma-separated text, a C string; may be null.
  /// @throws std::bad_alloc On memory exhaustion: the elements appended so
  ///   far are released and the exception leaves the constructor, so no
  ///   object results.
  /// @throws std::length_error When one field is longer than std::string's
  ///   max_size(); as for std::bad_alloc, no object results.
  ///
  /// @code
  ///   SambaArray list(" a , b ,,c");  // elements: "a", "b", "c"
  /// @endcode
  SambaArray(const char* text);  // NOLINT(google-explicit-constructor): callers convert implicitly

  /// Releases every element, then spareList. Never fails.
  ~SambaArray();

  /// Iterator to the first element. Iterators stay valid as long as the
  /// element they denote is not removed. Never fails.
  ///
  /// @return The first element's iterator; equals end() when the list is
  ///   empty.
  ///
  /// @code
  ///   for (auto it = list.begin(); it != list.end(); ++it) use(*it);
  /// @endcode
  std::list<std::string>::iterator begin();

  /// Iterator one past the last element. Never fails.
  ///
  /// @return The iterator one past the last element of elementList.
  ///
  /// @code
  ///   for (std::string& element : list) use(element);  // begin() to end()
  /// @endcode
  std::list<std::string>::iterator end();

  /// Tests for the empty list. Never fails.
  ///
  /// @return 1 when the list holds no element, 0 otherwise.
  ///
  /// @code
  ///   SambaArray("").chkEmpty() == 1; SambaArray(" ").chkEmpty() == 0
  /// @endcode
  int chkEmpty();

  /// The number of elements. Never fails. Constant time in the C++11 flavour;
  /// the legacy flavour's std::list keeps no length, so there it walks the
  /// list, at a cost that grows with its length.
  ///
  /// @return The number of elements.
  ///
  /// @code
  ///   SambaArray("a,b,a").size() == 3
  /// @endcode
  int size();

  /// Appends `text` at the back as it is: never trims it and never tests for
  /// duplicates. The empty text is a valid element. Makes one allocation, the
  /// list node: the argument is moved into it, never copied, also when the
  /// legacy flavour's copy-on-write string cannot share its buffer (after a
  /// non-const access such as begin()).
  ///
  /// @param text The new element.
  /// @throws std::bad_alloc On memory exhaustion; the list is unchanged.
  ///
  /// @code
  ///   list.add("x"); list.add("x");  // two elements "x"
  /// @endcode
  void add(std::string text);

  /// Removes every element equal to `text` (same length, same bytes); the
  /// rest keep their order. No effect when there is none. Never fails itself;
  /// the argument is the caller's copy, made at the call before this member
  /// runs, and with the C++11 string that copy of a text over 15 bytes
  /// allocates and can throw std::bad_alloc there, the list untouched.
  ///
  /// @param text The element to remove.
  ///
  /// @code
  ///   SambaArray l("a,b,a"); l.remove("a");  // elements: "b"
  /// @endcode
  void remove(std::string text);

  /// Tests for an element equal to `text` byte for byte: case, blanks and
  /// every other byte count. Never fails itself; as for remove(), the copy
  /// of the argument made at the call can throw std::bad_alloc with the
  /// C++11 string.
  ///
  /// @param text The element to look for.
  /// @return 1 when some element equals `text`, 0 otherwise.
  ///
  /// @code
  ///   SambaArray l("abc"); l.isPresent("abc") == 1; l.isPresent("ABC") == 0
  /// @endcode
  int isPresent(std::string text);

  /// Appends the fields of `text` at the back, in order, after the elements
  /// already there. A field is a maximal run of bytes other than the comma;
  /// it is appended with its leading and trailing blanks removed, so a field
  /// of blanks only becomes the empty element. Never rejects a field.
  ///
  /// @param text The comma-separated text.
  /// @throws std::bad_alloc On memory exhaustion: the fields appended before
  ///   it stay, each complete; the field being appended is not.
  ///   No field is longer than `text`, so none passes max_size(); a C string
  ///   too long for a std::string throws std::length_error where the caller
  ///   converts it, before this member runs.
  ///
  /// @code
  ///   l.splitArrayStr("a, ,b");  // appends "a", "", "b"
  ///   l.splitArrayStr(",,,");    // appends nothing
  /// @endcode
  void splitArrayStr(std::string text);

  /// When the list is empty, parses `text` into it as splitArrayStr() does.
  /// Otherwise never looks at `text`. A null pointer is taken as the empty
  /// text.
  ///
  /// @param text The comma-separated text, a C string; may be null.
  /// @return 1 when the list was empty, also when `text` holds no field (a
  ///   later populate can then still fill it); 0 otherwise, and the list is
  ///   unchanged.
  /// @throws std::bad_alloc On memory exhaustion: as splitArrayStr().
  /// @throws std::length_error When one field is longer than std::string's
  ///   max_size(): the fields appended before it stay, each complete.
  ///
  /// @code
  ///   SambaArray l; l.populate("r,s") == 1; l.populate("t") == 0
  /// @endcode
  int populate(const char* text);

  /// The list as one text: a blank, then the elements separated by ", ".
  /// The leading blank is always there, so the empty list renders as " ",
  /// which parses back as one empty element. Each element contributes its
  /// bytes up to its first NUL. Never changes the object.
  ///
  /// @return The rendered text.
  /// @throws std::length_error When the result would be longer than
  ///   std::string's max_size(), as std::string itself throws for such a
  ///   text; tested before anything is allocated, also where the elements'
  ///   lengths sum past what std::size_t holds (the legacy flavour's
  ///   elements can share one buffer, so a list can hold more text than
  ///   memory). The object is unchanged.
  /// @throws std::bad_alloc On memory exhaustion; nothing is left allocated.
  ///
  /// @code
  ///   SambaArray("a,,b").toString() == " a, b"
  ///   SambaArray().toString() == " "
  /// @endcode
  std::string toString();

  /// The elements as malloc'd C strings. The object keeps no reference to
  /// any of them.
  ///
  /// @return A block of size() pointers from malloc, each to its own copy
  ///   from malloc, as strdup makes it, of an element cut at its first NUL:
  ///   its bytes before the NUL and a terminating NUL. There is no
  ///   terminating null pointer. The caller frees each copy and then the
  ///   block. For an empty list the block has zero size and may be a null
  ///   pointer, which free accepts; that is not a failure.
  /// @throws std::bad_alloc When a malloc fails: every copy made so far and
  ///   the block are freed first; the object is unchanged.
  ///
  /// @code
  ///   char** copies = list.toArray();
  ///   for (int i = 0; i < list.size(); ++i) free(copies[i]);
  ///   free(copies);
  /// @endcode
  char** toArray();

  /// Erases from `text`, in place, the first character of every occurrence of
  /// `pattern` in the text as it was given, overlapping occurrences included.
  /// An occurrence that the erasures form by joining what was around them is
  /// not an occurrence. A null or empty pattern leaves `text` unchanged.
  /// Neither reads nor changes the object. `pattern` may point into `text`:
  /// it is matched as it was at the call. Allocates in two cases only, each
  /// time once and before any byte moves: a `pattern` that points into
  /// `text` and is longer than 66 bytes is copied, since the erasures move
  /// the bytes it points to; and with the legacy flavour's copy-on-write
  /// string, a text that shares its buffer with another string is copied
  /// before its first change.
  ///
  /// @throws std::bad_alloc When one of those copies cannot be made; `text`
  ///   is then unchanged.
  ///
  /// @param text The text to edit in place.
  /// @param pattern The pattern, a C string; may be null.
  ///
  /// @code
  ///   SambaArray list;
  ///   std::string t = "a-b-c";
  ///   list.removeChars(t, "-");         // t == "abc"
  ///   t = "xAByAB";
  ///   list.removeChars(t, "AB");        // t == "xByB"
  ///   t = "AAB";
  ///   list.removeChars(t, "AB");        // t == "AB"
  /// @endcode
  void removeChars(std::string& text, const char* pattern);
};

/// Removes the leading and trailing blanks (space characters) of `text` in
/// place; blanks between other characters stay, tabs are never removed. A
/// text of blanks only becomes empty. A text without leading or trailing
/// blanks is not touched. Never allocates with the C++11 string. With the
/// legacy flavour's copy-on-write string, a text that shares its buffer with
/// another string is copied before it is trimmed, unless it is blanks only:
/// that text lets go of the shared buffer and becomes empty without a copy.
/// The other string never sees a change.
///
/// @param text The text to trim in place.
/// @throws std::bad_alloc Legacy flavour only, when that copy cannot be made;
///   `text` is then unchanged. A text of blanks only never fails.
///
/// @code
///   strip(t = " a b ");  // t == "a b"
///   strip(t = "   ");    // t == ""
/// @endcode
ORVANDEL_API void strip(std::string& text);

#endif  // ORVANDEL_SAMBAARRAY_H
