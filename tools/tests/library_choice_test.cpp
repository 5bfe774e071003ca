// The answer where no runtime is installed: the built-in names against the
// lists the library is held to, the verdicts from them, the package named,
// where each machine's runtime is looked for, and the flavour a library's
// exports show.
// usage: library_choice_test EXPORTED-SYMBOLS EXPORTED-SYMBOLS-LEGACY

#include <elf.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "expect.h"
#include "known_libraries.h"
#include "library_choice.h"

namespace {

// Holds the built-in library names, and the answers drawn from them, to fixed expectations without
// opening a library. main compares knownLibrary's exports with the two list files named on the
// command line. The other checks then give hand-made facts to decideAgainst, packageFor,
// candidatesFor, withFlavour and verdictOfCopy. They share the ELF kinds and mangled names defined
// first, and main turns the failure count into the exit status.
ElfKind kind(unsigned machine, int bits) { return {bits, false, machine, ET_DYN, true}; }
ElfKind i386() { return kind(EM_386, 32); }

// Reads one name per line into a set, so order and duplicates in the file do not matter. A file
// that cannot be opened gives an empty set, which shows up later as a failed comparison.
std::set<std::string> listed(const char* path) {
  std::set<std::string> names;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) names.insert(line);
  }
  return names;
}

// In the Itanium mangling "Ss" is the old std::string, while the C++11 string is spelled out with
// its __cxx11 namespace. The same function therefore has a different symbol in each flavour.
const std::string legacyStrip = "_Z5stripRSs";
const std::string cxx11Strip = "_Z5stripRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE";
const std::string neutralName = "_ZN10SambaArray4sizeEv";
const std::string unknownName = "_ZN10SambaArray4sortEv";

// The counts are not worked out from the names, so a row must keep them in step: {legacyStrip,
// neutralName} goes with 1 and 0, as one of the two names shows a string.
CallerFacts caller(std::set<std::string> names, std::size_t legacy, std::size_t cxx11) {
  CallerFacts facts;
  facts.kind = i386();
  facts.usedNames = std::move(names);
  facts.interfaceNames.legacy = legacy;
  facts.interfaceNames.cxx11 = cxx11;
  return facts;
}

void builtInVerdicts() {
  struct Row {
    const char* name;
    CallerFacts caller;
    Verdict verdict;
    std::vector<std::string> missing;
  };
  // A name found in neither flavour outranks the flavour the other names show: the row expects
  // lacksNames, with that name listed.
  const Row rows[] = {
      {"legacy names", caller({legacyStrip, neutralName}, 1, 0), Verdict::needsLegacy, {}},
      {"C++11 names", caller({cxx11Strip, neutralName}, 0, 1), Verdict::needsCxx11, {}},
      {"C++11 names and one no flavour has",
       caller({cxx11Strip, unknownName}, 0, 1),
       Verdict::lacksNames,
       {unknownName}},
      {"legacy names and one no flavour has",
       caller({legacyStrip, unknownName}, 1, 0),
       Verdict::lacksNames,
       {unknownName}},
      {"names without a string", caller({neutralName}, 0, 0), Verdict::cannotTell, {}},
      {"a name no flavour has, without a string",
       caller({neutralName, unknownName}, 0, 0),
       Verdict::lacksNames,
       {unknownName}},
      {"both strings", caller({legacyStrip, cxx11Strip}, 1, 1), Verdict::mixed, {}},
      {"none of the names", caller({}, 0, 0), Verdict::unused, {}},
  };
  // The legacy list serves the C++11 rows too: against a built-in library the verdict names the
  // flavour needed, and a name that exists in the other flavour is not listed as missing.
  const LibraryFacts builtIn = knownLibrary(StringAbi::legacy, i386());
  for (const auto& row : rows) {
    const Decision decision = decideAgainst(row.caller, builtIn);
    expect(decision.verdict == row.verdict,
           std::string(row.name) + ": " + std::string(infoOf(decision.verdict).keyword));
    expect(decision.missing == row.missing, std::string(row.name) + ": the names it lacks");
  }
  // An installed library is decided against as it is.
  LibraryFacts installed = knownLibrary(StringAbi::cxx11, i386());
  // With the flag cleared the same exports count as a real library, so legacyStrip is now expected
  // among the missing names.
  installed.builtIn = false;
  const Decision decision = decideAgainst(caller({legacyStrip}, 1, 0), installed);
  expect(decision.verdict == Verdict::needsLegacy && decision.missing == std::vector{legacyStrip},
         "a legacy caller against an installed C++11 library");
}

// Given a caller's kind, the package name gains an architecture suffix where machine and class
// settle one: EM_386 with 32 bits gives ":i386".
void packages() {
  expect(packageFor(StringAbi::legacy) == "liborvandel0-legacy", "the legacy package");
  expect(packageFor(StringAbi::cxx11) == "liborvandel0", "the C++11 package");
  expect(packageFor(StringAbi::legacy, i386()) == "liborvandel0-legacy:i386",
         "the legacy package for i386");
  expect(packageFor(StringAbi::cxx11, kind(EM_X86_64, 64)) == "liborvandel0:amd64",
         "the C++11 package for amd64");
  // EM_ARM and ELFCLASS32 are armhf or armel: no architecture is named.
  expect(packageFor(StringAbi::cxx11, kind(EM_ARM, 32)) == "liborvandel0", "the ARM package");
  expect(packageFor(StringAbi::cxx11, kind(EM_NONE, 32)) == "liborvandel0",
         "an unknown machine's package");
}

void candidates() {
  Output out;
  // The second directory is relative to the first: /root/usr/bin with ../lib/i386-linux-gnu must
  // come out as /root/usr/lib/i386-linux-gnu.
  const LibraryChoice choice(out, true, "/root/usr/bin", "../lib/i386-linux-gnu");
  // Compares the whole list, so the order of the search is checked as well as its members.
  const auto expectCandidates = [&](const ElfKind& caller, const std::vector<std::string>& paths,
                                    const std::string& what) {
    expect(choice.candidatesFor(caller) == paths, "where the runtime is looked for: " + what);
  };
  // The caller's own library directory is the configured one here, so it must appear once and not
  // twice.
  expectCandidates(
      i386(), {"/root/usr/lib/i386-linux-gnu/libOrvandel.so.0", "/root/usr/bin/libOrvandel.so.0"},
      "i386");
  expectCandidates(
      kind(EM_X86_64, 64),
      {"/root/usr/lib/x86_64-linux-gnu/libOrvandel.so.0",
       "/root/usr/lib/i386-linux-gnu/libOrvandel.so.0", "/root/usr/bin/libOrvandel.so.0"},
      "x86-64");
  // The kind cannot tell the two 32-bit ARM float ABIs apart, so both directories are expected,
  // hard-float first.
  expectCandidates(
      kind(EM_ARM, 32),
      {"/root/usr/lib/arm-linux-gnueabihf/libOrvandel.so.0",
       "/root/usr/lib/arm-linux-gnueabi/libOrvandel.so.0",
       "/root/usr/lib/i386-linux-gnu/libOrvandel.so.0", "/root/usr/bin/libOrvandel.so.0"},
      "32-bit ARM");
}

// A library's flavour is what its exports show; a copy beside another is
// served only where both are of one flavour.
void flavours() {
  struct Row {
    const char* name;
    std::set<std::string> exports;
    StringAbi flavour;
    // Needed beside the flavour because exports of both strings and exports of none both read as
    // neutral.
    bool mixed;
  };
  const std::vector<Row> rows = {
      {"legacy names", {legacyStrip, neutralName}, StringAbi::legacy, false},
      {"C++11 names", {cxx11Strip, neutralName}, StringAbi::cxx11, false},
      {"names of both", {legacyStrip, cxx11Strip}, StringAbi::neutral, true},
      {"names that show no string", {neutralName}, StringAbi::neutral, false},
  };
  std::vector<LibraryFacts> libraries;
  for (const auto& row : rows) {
    LibraryFacts read;
    read.exports = row.exports;
    const LibraryFacts library = withFlavour(read);
    expect(library.flavour == row.flavour && library.mixedFlavour == row.mixed,
           std::string(row.name) + ": " + nameOf(library.flavour) +
               (library.mixedFlavour ? ", mixed" : ""));
    // Kept in row order, since the loops below use one index for both rows and libraries.
    libraries.push_back(library);
  }
  for (std::size_t copy = 0; copy < rows.size(); ++copy) {
    for (std::size_t against = 0; against < rows.size(); ++against) {
      // Of the 16 pairs three are served: legacy, C++11 and no-string names, each beside its own
      // kind. The mixed library is refused even beside itself, and beside the no-string one
      // although both are neutral.
      const bool served = copy == against && !rows[copy].mixed;
      expect(verdictOfCopy(libraries[copy], libraries[against]) ==
                 (served ? Verdict::served : Verdict::ownCopy),
             std::string("a copy of ") + rows[copy].name + " beside one of " + rows[against].name +
                 (served ? ": served expected" : ": own-copy expected"));
    }
  }
  for (const auto flavour : {StringAbi::legacy, StringAbi::cxx11}) {
    const LibraryFacts builtIn = knownLibrary(flavour, i386());
    expect(builtIn.flavour == flavour && !builtIn.mixedFlavour,
           std::string("the built-in ") + nameOf(flavour) + " names show their flavour");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The count includes the program's name. Status 2 keeps a wrong call apart from a failed check,
  // which gives 1.
  if (argc != 3) {
    std::cout << "usage: library_choice_test EXPORTED-SYMBOLS EXPORTED-SYMBOLS-LEGACY\n";
    return 2;
  }
  // Returns the set by value, so it outlives the temporary LibraryFacts it is taken from.
  const auto builtIn = [](StringAbi flavour) { return knownLibrary(flavour, i386()).exports; };
  expect(builtIn(StringAbi::cxx11) == listed(argv[1]), "the built-in C++11 names are the list's");
  expect(builtIn(StringAbi::legacy) == listed(argv[2]), "the built-in legacy names are the list's");
  expect(knownLibrary(StringAbi::legacy, i386()).builtIn, "the built-in library says so");
  builtInVerdicts();
  packages();
  candidates();
  flavours();
  return failures() == 0 ? 0 : 1;
}
