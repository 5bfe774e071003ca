// What orvandel-compat decides about a caller, from facts read beforehand:
// one pure function, so that every verdict can be checked against a table
// of fact sets without a file.
//
//   CallerFacts caller;  // what readCaller() found in the file
//   caller.usedNames = {"_ZN10SambaArray4sizeEv"};
//   caller.dwarf.state = DwarfEvidence::State::read;
//   caller.dwarf.sizes = {{16, 1}};  // one unit with a 16-byte SambaArray
//   decide(caller, cxx11Library).verdict;  // Verdict::needsLegacy

#ifndef ORVANDEL_TOOLS_VERDICT_H
#define ORVANDEL_TOOLS_VERDICT_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "elf_symbols.h"
#include "interface_names.h"
#include "verdict_table.h"

// How the names of some kind in a file show the string ABI: how many show
// each, and the first of each (mangled) to show the operator.
struct NameEvidence {
  std::size_t legacy = 0;
  std::size_t cxx11 = 0;
  std::size_t libcxx = 0;
  std::string legacyExample;
  std::string cxx11Example;
  std::string libcxxExample;
  std::size_t debugMode = 0;  // names of libstdc++'s debug mode
  std::string debugModeExample;

  void add(std::string_view name, const StringMarks& marks);
};

// The sizes of SambaArray that the caller's DWARF records.
struct DwarfEvidence {
  enum class State {
    notLooked,   // not needed for this file
    none,        // no DWARF in the file, and no debug file found
    read,        // read: sizes holds what it says (perhaps nothing)
    tooLarge,    // larger than maximumDebugBytes: not read
    unreadable,  // the DWARF or the debug file could not be read: problem says why
  };
  State state = State::notLooked;
  std::string source;                          // the file read, or the debug file looked for
  std::string problem;                         // for unreadable and tooLarge
  std::map<std::uint64_t, std::size_t> sizes;  // byte size -> units that define SambaArray so

  // Where the code that calls the library lies: each reference to one of
  // the library's names (a call through its PLT slot, or an object file's
  // relocation) against the units whose DWARF records SambaArray's size.
  bool callsLocated = false;       // every reference was found: the counts below are whole
  std::size_t calls = 0;           // references found
  std::size_t uncoveredCalls = 0;  // of them, outside every unit that records the size
  std::map<std::uint64_t, std::size_t> callSizes;  // size in the unit that holds it -> calls
  std::string coverage;  // why the calls are not located, or the first uncovered one
};

struct CallerFacts {
  ElfKind kind;
  std::set<std::string> usedNames;   // interface names it leaves undefined
  std::size_t usedNamesLeftOut = 0;  // more of them, beyond what is kept
  NameEvidence interfaceNames;       // the marks of usedNames
  NameEvidence otherNames;           // the marks of every other symbol's name
  bool needsLibrary = false;         // DT_NEEDED libOrvandel.so.0
  bool needsLibcxx = false;          // DT_NEEDED libc++.so.*
  std::size_t symbols = 0;           // how many names were looked at
  DwarfEvidence dwarf;
  std::vector<std::string> compilers;  // .comment: context only
  std::string buildId;
  std::size_t namesOfClass = 0;      // other names that mention SambaArray (a type of it)
  std::string nameOfClassExample;    // the first of them
  bool definesLibraryNames = false;  // the library itself, or its debug file

  // It holds the class, whether or not it calls a member: its DWARF defines
  // SambaArray or its names mention it; the library that defines the members
  // is no user of them.
  [[nodiscard]] bool holdsClass() const {
    return !definesLibraryNames && (namesOfClass > 0 || !dwarf.sizes.empty());
  }

  // Interface names longer than maximumNameLength: counted, never kept,
  // and never among a library's exports.
  std::size_t usedNamesTooLong = 0;
  // DT_NEEDED names of the library other than libOrvandel.so.0
  // (libOrvandel.so.1, libOrvandel.so): the first one.
  std::string otherSoname;
  // Signs in its loaded data that it loads the library at run time, as
  // dlopen and dlsym take them: the soname and the mangled names as texts.
  struct RuntimeLoading {
    std::string soname;                  // the first text that names libOrvandel.so
    std::vector<std::string> names;      // the library's names among the texts, in file order
    std::uint64_t bytesNotSearched = 0;  // loaded data beyond what is searched
    [[nodiscard]] bool shown() const { return !soname.empty() || !names.empty(); }
  };
  RuntimeLoading runtimeLoading;
  // GCC's slim -flto object: only __gnu_lto_slim in its symbol table, its
  // names and code in .gnu.lto_* sections, which are not read.
  bool ltoSlim = false;

  // libc++ in DT_NEEDED or in any of its names.
  [[nodiscard]] bool showsLibcxx() const {
    return needsLibcxx || interfaceNames.libcxx > 0 || otherNames.libcxx > 0;
  }
};

struct LibraryFacts {
  ElfKind kind;
  std::set<std::string> exports;  // the interface names it defines
  StringAbi flavour = StringAbi::neutral;
  bool mixedFlavour = false;
  bool builtIn = false;  // the names built into the command: no runtime is installed
};

// What one kind of evidence says of the caller's string ABI.
enum class Claim {
  none,
  legacy,
  cxx11,
  both,
  otherSize,  // DWARF: a SambaArray of neither flavour's size
  debugMode,  // DWARF: a SambaArray of libstdc++'s debug-mode size, of either string
};

// Why evidence of one string ABI does not decide.
enum class Doubt {
  none,
  otherNamesOnly,    // only names other than the library's show it
  dwarfNotCovering,  // DWARF records the size, but not for the code that calls the library
  holdsOnly,         // it holds the class but calls no member: nothing locates that code
  unmarkedCalls,     // names of the library show it, but code of the other string may make
                     // its calls of the names that show none
};

struct Decision {
  Verdict verdict = Verdict::cannotTell;
  StringAbi abi = StringAbi::neutral;  // the caller's, where the evidence decides it
  Claim fromInterfaceNames = Claim::none;
  Claim fromDwarf = Claim::none;
  Claim fromOtherNames = Claim::none;
  std::vector<std::string> missing;  // used names the library does not export, sorted
  // For cannotTell: the flavour the evidence suggests, and why it is not sure.
  StringAbi likely = StringAbi::neutral;
  Doubt doubt = Doubt::none;
  std::size_t missingTooLong = 0;  // and names too long to keep, which no library exports
  // What cannot-tell rests on, where it is not the string ABI alone.
  using Unknown = CannotTellReason;
  Unknown unknown = Unknown::stringAbi;
  // It binds by no name, but loads the library at run time: its DWARF alone
  // decides.
  bool loadsAtRunTime = false;
};

// Interface names longer than this are no library's: the longest the
// library exports has 85 bytes.
constexpr std::size_t maximumNameLength = 1024;

// SambaArray's size in a caller of the string ABI on the caller's machine:
// two std::lists of two pointers (legacy) or of two pointers and a count.
std::uint64_t sambaArraySize(StringAbi abi, const ElfKind& kind);

// The same in a caller built in libstdc++'s debug mode (-D_GLIBCXX_DEBUG):
// each std::__debug::list adds the three words of its safe-sequence base.
std::uint64_t sambaArrayDebugModeSize(StringAbi abi, const ElfKind& kind);

Decision decide(const CallerFacts& caller, const LibraryFacts& library);

// What is decided of a file beyond its calls: the library's flavour, a
// copy of the members beside another, and which evidence is worth reading.

// The library as it is judged: its flavour, from its exports, the string
// ABI their names show (mixed where they show both, neutral where none
// shows one).
LibraryFacts withFlavour(LibraryFacts library);

// A file's own copy of the members beside `against`: served where both are
// of one flavour; own-copy where they are not, as the copies interpose.
Verdict verdictOfCopy(const LibraryFacts& copy, const LibraryFacts& against);

// Whether the caller's DWARF is read. A file may hold the class without
// calling a member, so it is read wherever there is some, except where
// libc++ shows (no DWARF makes a libstdc++ flavour serve it) and in a file
// that defines the members itself (the library, its debug file, a vendor's
// copy), which is no user of them.
bool dwarfDecides(const CallerFacts& caller);

#endif  // ORVANDEL_TOOLS_VERDICT_H
