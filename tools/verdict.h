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

enum class Verdict {
  unused,       // uses none of the library's names
  served,       // of the library's flavour, and it exports every name used
  needsLegacy,  // of the other string ABI
  needsCxx11,
  lacksNames,      // uses names the library does not export
  mixed,           // evidence of both string ABIs
  needsLibstdcxx,  // built against libc++: neither flavour serves it
  otherMachine,    // cannot load the library at all
  cannotTell,      // uses the library, but nothing shows which string ABI
  unreadable,      // not read: missing, not ELF, corrupt, too large
};

// The one description of each verdict: the keyword of its machine-readable
// line, its exit status, and what it means, for --help and the manual page.
struct VerdictInfo {
  Verdict verdict;
  std::string_view keyword;
  int status;
  std::string_view meaning;
};

const std::vector<VerdictInfo>& verdicts();
const VerdictInfo& infoOf(Verdict verdict);

// The exit status for several files: 2 if any could not be read, else 1 if
// any is not served, else 3 if any cannot be told, else 0.
int combinedStatus(int left, int right);

// How the names of some kind in a file show the string ABI: how many show
// each, and the first of each (mangled) to show the operator.
struct NameEvidence {
  std::size_t legacy = 0;
  std::size_t cxx11 = 0;
  std::size_t libcxx = 0;
  std::string legacyExample;
  std::string cxx11Example;
  std::string libcxxExample;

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
};

struct Decision {
  Verdict verdict = Verdict::cannotTell;
  StringAbi abi = StringAbi::neutral;  // the caller's, where the evidence decides it
  Claim fromInterfaceNames = Claim::none;
  Claim fromDwarf = Claim::none;
  Claim fromOtherNames = Claim::none;
  std::vector<std::string> missing;  // used names the library does not export, sorted
};

// SambaArray's size in a caller of the string ABI on the caller's machine:
// two std::lists of two pointers (legacy) or of two pointers and a count.
std::uint64_t sambaArraySize(StringAbi abi, const ElfKind& kind);

Decision decide(const CallerFacts& caller, const LibraryFacts& library);

#endif  // ORVANDEL_TOOLS_VERDICT_H
