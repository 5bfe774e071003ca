// The decision as a table of fact sets and verdicts, against a library of
// each flavour; then the exit status of several files, and the escaping of
// what is printed.

#include <elf.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "expect.h"
#include "report.h"
#include "verdict.h"
#include "verdict_line.h"

namespace {

// Feeds hand-made facts about callers and libraries to decide and compares the verdicts with
// tables, without reading an ELF file. Most rows start from bridge, a caller that uses one name
// without a string, and a lambda changes just the facts the row is about. expectVerdicts then
// tries each caller against a library of either flavour. The remaining checks cover the likely
// flavour, the example names, exit statuses, escaping and the printed lines. They share constants
// and builders but pass no results to each other, so their order is free.
ElfKind i386() { return {32, false, EM_386, ET_DYN, true}; }
ElfKind x86_64() { return {64, false, EM_X86_64, ET_DYN, true}; }

// Two exports without a string are common to both flavours and one name tells them apart. The
// legacy strip is thus missing from the C++11 library, and a name such as _ZN10SambaArray4sortEv
// is missing from both.
LibraryFacts library(StringAbi flavour) {
  LibraryFacts facts;
  facts.kind = i386();
  facts.flavour = flavour;
  facts.exports = {"_ZN10SambaArrayC1EPKc", "_ZN10SambaArray4sizeEv"};
  facts.exports.insert(flavour == StringAbi::legacy ? "_Z5stripRSs"
                                                    : "_Z5stripRNSt7__cxx1112basic_stringIcSt11"
                                                      "char_traitsIcESaIcEEE");
  return facts;
}

const std::string legacyStrip = "_Z5stripRSs";
const std::string neutralName = "_ZN10SambaArray4sizeEv";

// Facts of a caller that uses the library through names without a string,
// changed by each row.
CallerFacts bridge(const std::function<void(CallerFacts&)>& change) {
  CallerFacts facts;
  facts.kind = i386();
  facts.usedNames = {neutralName};
  // Runs last, so a row can clear or replace the defaults set above, including the machine.
  change(facts);
  return facts;
}

// DWARF of these sizes, whose units of one size hold every call found.
void dwarfSizes(CallerFacts& facts, std::map<std::uint64_t, std::size_t> sizes) {
  facts.dwarf.state = DwarfEvidence::State::read;
  facts.dwarf.sizes = std::move(sizes);
  facts.dwarf.callsLocated = true;
  // Two calls are assumed. With one size both fall in units of that size, as in {16: 2}; with no
  // size or several, both count as uncovered, and a row that wants otherwise must set callSizes
  // and uncoveredCalls afterwards.
  facts.dwarf.calls = 2;
  if (facts.dwarf.sizes.size() == 1) {
    facts.dwarf.callSizes = {{facts.dwarf.sizes.begin()->first, 2}};
  } else {
    facts.dwarf.uncoveredCalls = 2;
  }
}

// DWARF of one size that does not cover the calls: `change` says how.
void uncoveredDwarf(CallerFacts& facts, std::uint64_t size,
                    const std::function<void(DwarfEvidence&)>& change) {
  // Starts from evidence that covers both calls, so change has to undo part of it for the row to
  // mean anything.
  dwarfSizes(facts, {{size, 1}});
  change(facts.dwarf);
}

// Sets the name and its count together. The name decides what the library lacks and the count
// shows which string the caller uses, so one without the other would describe a different caller.
void legacyName(CallerFacts& facts) {
  facts.usedNames.insert(legacyStrip);
  facts.interfaceNames.legacy = 1;
}

struct Row {
  const char* name;
  CallerFacts caller;
  Verdict withLegacy;  // against the legacy flavour
  Verdict withCxx11;   // against the C++11 flavour
};

// Each row's verdict against a library of each flavour.
template <std::size_t count>
void expectVerdicts(const Row (&rows)[count]) {
  // The row count is deduced from the array, so a new row needs no other change.
  for (const auto& row : rows) {
    const Verdict withLegacy = decide(row.caller, library(StringAbi::legacy)).verdict;
    const Verdict withCxx11 = decide(row.caller, library(StringAbi::cxx11)).verdict;
    expect(withLegacy == row.withLegacy,
           std::string(row.name) + ": " + std::string(infoOf(withLegacy).keyword) +
               " with the legacy flavour, expected " + std::string(infoOf(row.withLegacy).keyword));
    expect(withCxx11 == row.withCxx11,
           std::string(row.name) + ": " + std::string(infoOf(withCxx11).keyword) +
               " with the C++11 flavour, expected " + std::string(infoOf(row.withCxx11).keyword));
  }
}

void checkDecisions() {
  // On i386 the rows treat 16 bytes as the legacy object, 24 as the C++11 one, and 40 and 48 as
  // their debug-mode sizes. A verdict pair such as served and needsLegacy means the caller fits
  // the legacy library and would need it in place of the C++11 one.
  const Row rows[] = {
      {"nothing of the library", bridge([](CallerFacts& f) { f.usedNames.clear(); }),
       Verdict::unused, Verdict::unused},
      {"DT_NEEDED alone", bridge([](CallerFacts& f) {
         // Naming the library in DT_NEEDED is not a use of it, so with no used name the verdict
         // stays unused.
         f.usedNames.clear();
         f.needsLibrary = true;
       }),
       Verdict::unused, Verdict::unused},
      {"names without a string, nothing else", bridge([](CallerFacts&) {}), Verdict::cannotTell,
       Verdict::cannotTell},
      {"names without a string, DWARF without SambaArray",
       bridge([](CallerFacts& f) { dwarfSizes(f, {}); }), Verdict::cannotTell, Verdict::cannotTell},
      {"DWARF of 16 bytes", bridge([](CallerFacts& f) {
         // The neutral name alone gives cannotTell; it is the size, tied to the calls, that
         // settles the flavour.
         dwarfSizes(f, {{16, 2}});
       }),
       Verdict::served, Verdict::needsLegacy},
      {"DWARF of 24 bytes", bridge([](CallerFacts& f) {
         dwarfSizes(f, {{24, 1}});
       }),
       Verdict::needsCxx11, Verdict::served},
      {"DWARF of 32 bytes on x86-64", bridge([](CallerFacts& f) {
         // The size would fit the legacy flavour on x86-64, but the library is for i386 and the
         // machine decides first.
         f.kind = x86_64();
         dwarfSizes(f, {{32, 1}});
       }),
       Verdict::otherMachine, Verdict::otherMachine},
      {"units of both sizes", bridge([](CallerFacts& f) {
         // One file holding both layouts cannot be served by either flavour.
         dwarfSizes(f, {{16, 1}, {24, 1}});
       }),
       Verdict::mixed, Verdict::mixed},
      {"a SambaArray of neither size", bridge([](CallerFacts& f) {
         dwarfSizes(f, {{36, 1}});
       }),
       Verdict::mixed, Verdict::mixed},
      {"legacy debug-mode size", bridge([](CallerFacts& f) {
         dwarfSizes(f, {{40, 1}});
       }),
       Verdict::debugMode, Verdict::debugMode},
      {"C++11 debug-mode size", bridge([](CallerFacts& f) {
         dwarfSizes(f, {{48, 1}});
       }),
       Verdict::debugMode, Verdict::debugMode},
      {"legacy names, a debug-mode unit beside a normal one", bridge([](CallerFacts& f) {
         // The later lines must follow dwarfSizes, which leaves both calls uncovered when there
         // are two sizes. Even with the calls all in 16-byte units, the one 40-byte unit is enough
         // for debugMode.
         legacyName(f);
         dwarfSizes(f, {{16, 1}, {40, 1}});
         f.dwarf.callSizes = {{16, 2}};
         f.dwarf.uncoveredCalls = 0;
       }),
       Verdict::debugMode, Verdict::debugMode},
      {"debug-mode names, no string shown",
       bridge([](CallerFacts& f) { f.otherNames.debugMode = 1; }), Verdict::cannotTell,
       Verdict::cannotTell},
      {"debug-mode names, legacy names", bridge([](CallerFacts& f) {
         // Debug-mode names cast doubt on a match but not on a mismatch: the legacy library
         // becomes cannotTell, while the C++11 one still lacks the legacy name.
         legacyName(f);
         f.otherNames.debugMode = 1;
       }),
       Verdict::cannotTell, Verdict::needsLegacy},
      {"debug-mode names, legacy names, DWARF of the normal size covers the calls",
       bridge([](CallerFacts& f) {
         // Even DWARF of the normal size that covers the calls does not lift the doubt raised by a
         // debug-mode name.
         legacyName(f);
         dwarfSizes(f, {{16, 1}});
         f.interfaceNames.debugMode = 1;
       }),
       Verdict::cannotTell, Verdict::needsLegacy},
      {"debug-mode names, a name not exported", bridge([](CallerFacts& f) {
         // A name that neither flavour exports is a fact about the library, so it comes before the
         // doubt.
         f.usedNames.insert("_ZN10SambaArray4sortEv");
         f.otherNames.debugMode = 1;
       }),
       Verdict::lacksNames, Verdict::lacksNames},
      {"DWARF too large to read", bridge([](CallerFacts& f) {
         // The size is filled in on purpose: in this state it must not count, or 16 bytes would
         // read as legacy.
         f.dwarf.state = DwarfEvidence::State::tooLarge;
         f.dwarf.sizes = {{16, 1}};
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"legacy names", bridge(legacyName), Verdict::served, Verdict::needsLegacy},
      {"legacy names, DWARF agrees", bridge([](CallerFacts& f) {
         legacyName(f);
         dwarfSizes(f, {{16, 1}});
       }),
       Verdict::served, Verdict::needsLegacy},
      {"legacy names, DWARF of the C++11 size", bridge([](CallerFacts& f) {
         // The names say legacy and the layout says C++11. Neither is taken over the other, so the
         // result is mixed.
         legacyName(f);
         dwarfSizes(f, {{24, 1}});
       }),
       Verdict::mixed, Verdict::mixed},
      {"names of both ABIs", bridge([](CallerFacts& f) {
         legacyName(f);
         f.interfaceNames.cxx11 = 1;
       }),
       Verdict::mixed, Verdict::mixed},
      {"other names of the C++11 string only",
       bridge([](CallerFacts& f) { f.otherNames.cxx11 = 3; }), Verdict::cannotTell,
       Verdict::cannotTell},
      {"other names of both strings", bridge([](CallerFacts& f) {
         // These counts are for names outside the library's interface. They may hint at a flavour
         // but do not settle one, whether they agree or not.
         f.otherNames.cxx11 = 3;
         f.otherNames.legacy = 1;
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"other names against DWARF: DWARF decides", bridge([](CallerFacts& f) {
         // Three C++11 names elsewhere give way to one covered size of 16 bytes.
         f.otherNames.cxx11 = 3;
         dwarfSizes(f, {{16, 1}});
       }),
       Verdict::served, Verdict::needsLegacy},
      {"a name no flavour exports, nothing else",
       bridge([](CallerFacts& f) { f.usedNames.insert("_ZN10SambaArray4sortEv"); }),
       Verdict::lacksNames, Verdict::lacksNames},
      {"legacy, and a name no flavour exports", bridge([](CallerFacts& f) {
         // Against the legacy library the unknown name is the one thing wrong. Against the C++11
         // library the wrong flavour is reported first.
         legacyName(f);
         f.usedNames.insert("_ZN10SambaArray4sortEv");
       }),
       Verdict::lacksNames, Verdict::needsLegacy},
      {"DT_NEEDED libc++", bridge([](CallerFacts& f) { f.needsLibcxx = true; }),
       Verdict::needsLibstdcxx, Verdict::needsLibstdcxx},
      {"libc++ names with names that equal the legacy flavour's", bridge([](CallerFacts& f) {
         // The used names match the legacy exports by their text, yet one libc++ mark is enough to
         // ask for libstdc++ instead.
         legacyName(f);
         f.otherNames.libcxx = 1;
       }),
       Verdict::needsLibstdcxx, Verdict::needsLibstdcxx},
      {"another machine", bridge([](CallerFacts& f) { f.kind = x86_64(); }), Verdict::otherMachine,
       Verdict::otherMachine},
      {"another machine, DT_NEEDED alone", bridge([](CallerFacts& f) {
         // DT_NEEDED makes the difference here: with it the wrong machine is reported, and in the
         // next row, without it and without used names, the file is simply unused.
         f.kind = x86_64();
         f.usedNames.clear();
         f.needsLibrary = true;
       }),
       Verdict::otherMachine, Verdict::otherMachine},
      {"another machine, nothing of the library", bridge([](CallerFacts& f) {
         f.kind = x86_64();
         f.usedNames.clear();
       }),
       Verdict::unused, Verdict::unused},
      {"DWARF of 16 bytes, its calls not located", bridge([](CallerFacts& f) {
         // The size is known but no call can be tied to it, so it does not decide.
         uncoveredDwarf(f, 16, [](DwarfEvidence& d) {
           d.callsLocated = false;
           d.callSizes.clear();
         });
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"DWARF of 16 bytes, a call outside its units", bridge([](CallerFacts& f) {
         uncoveredDwarf(f, 16, [](DwarfEvidence& d) {
           // One of the two calls lies in a 16-byte unit and the other in none; partial cover is
           // treated like no cover.
           d.callSizes = {{16, 1}};
           d.uncoveredCalls = 1;
         });
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"DWARF of 24 bytes, no call found", bridge([](CallerFacts& f) {
         // With no call found there is nothing for the size to cover, so 24 bytes alone must not
         // give served.
         uncoveredDwarf(f, 24, [](DwarfEvidence& d) {
           d.calls = 0;
           d.callSizes.clear();
         });
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"calls in units of 16 bytes, another unit of 24", bridge([](CallerFacts& f) {
         // Covering the calls does not hide the other unit: the 24-byte layout is in the same file
         // and the verdict stays mixed.
         dwarfSizes(f, {{16, 1}, {24, 1}});
         f.dwarf.callSizes = {{16, 2}};
         f.dwarf.uncoveredCalls = 0;
       }),
       Verdict::mixed, Verdict::mixed},
      {"legacy names, DWARF of neither size", bridge([](CallerFacts& f) {
         legacyName(f);
         dwarfSizes(f, {{36, 1}});
       }),
       Verdict::mixed, Verdict::mixed},
      {"legacy names, calls not located", bridge([](CallerFacts& f) {
         // Here the names settle the flavour, so calls that cannot be located no longer matter.
         legacyName(f);
         uncoveredDwarf(f, 16, [](DwarfEvidence& d) { d.callsLocated = false; });
       }),
       Verdict::served, Verdict::needsLegacy},
      {"C++11 other names, uncovered DWARF of 16 bytes", bridge([](CallerFacts& f) {
         // Two weak hints that point opposite ways, C++11 by the other names and legacy by the
         // size; neither may decide.
         f.otherNames.cxx11 = 3;
         uncoveredDwarf(f, 16, [](DwarfEvidence& d) { d.uncoveredCalls = 1; });
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"holds the class in DWARF, calls no member", bridge([](CallerFacts& f) {
         // Holding the class is enough to keep the verdict from unused, even with no library name
         // used and no call found.
         f.usedNames.clear();
         uncoveredDwarf(f, 16, [](DwarfEvidence& d) {
           d.calls = 0;
           d.callSizes.clear();
         });
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"holds the class in DWARF of both sizes", bridge([](CallerFacts& f) {
         f.usedNames.clear();
         dwarfSizes(f, {{16, 1}, {24, 1}});
       }),
       Verdict::mixed, Verdict::mixed},
      {"names of its own that take the class", bridge([](CallerFacts& f) {
         // The file's own names take the class, so it may handle objects made by the library; that
         // is doubt, not absence of use.
         f.usedNames.clear();
         f.namesOfClass = 1;
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"holds the class, for another machine", bridge([](CallerFacts& f) {
         // Compare the row without names of the class: there the wrong machine gives unused, here
         // it is reported.
         f.kind = x86_64();
         f.usedNames.clear();
         f.namesOfClass = 1;
       }),
       Verdict::otherMachine, Verdict::otherMachine},
      {"legacy names, names without a string, other names of both", bridge([](CallerFacts& f) {
         // Other names of both strings leave open which one the code behind the neutral name uses,
         // so a match with the legacy library is no longer certain. The C++11 library still lacks
         // a name.
         legacyName(f);
         f.otherNames.legacy = 2;
         f.otherNames.cxx11 = 2;
       }),
       Verdict::cannotTell, Verdict::needsLegacy},
      {"legacy names, names without a string, other names C++11, calls in legacy units",
       bridge([](CallerFacts& f) {
         // The same kind of doubt, lifted by DWARF that places the calls in 16-byte units.
         legacyName(f);
         f.otherNames.cxx11 = 2;
         dwarfSizes(f, {{16, 1}});
       }),
       Verdict::served, Verdict::needsLegacy},
      {"legacy names only, other names of both", bridge([](CallerFacts& f) {
         legacyName(f);
         // Without the neutral name, each used name shows its string and the other names have
         // nothing left to cast doubt on.
         f.usedNames.erase(neutralName);
         f.otherNames.legacy = 2;
         f.otherNames.cxx11 = 2;
       }),
       Verdict::served, Verdict::needsLegacy},
      {"DWARF covers the calls of the names kept, more names left out", bridge([](CallerFacts& f) {
         // The cover speaks for the names that were kept. One name left out may belong to a call
         // not looked at, so the verdict falls back to cannotTell.
         dwarfSizes(f, {{16, 1}});
         f.usedNamesLeftOut = 1;
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"the library itself, which defines the members", bridge([](CallerFacts& f) {
         // Defining the members marks the library itself, which comes before the class names and
         // the size that would otherwise count as use.
         f.usedNames.clear();
         f.definesLibraryNames = true;
         f.namesOfClass = 3;
         dwarfSizes(f, {{16, 1}});
       }),
       Verdict::unused, Verdict::unused},
  };
  expectVerdicts(rows);
  // The caller uses two names and the C++11 library has the neutral one, so exactly the legacy one
  // must be listed.
  const Decision decision = decide(bridge(legacyName), library(StringAbi::cxx11));
  expect(decision.missing == std::vector<std::string>{legacyStrip},
         "the names the library lacks are listed");
}

// On x86-64 the objects are 32 (legacy) and 48 (C++11) bytes: i386's sizes
// there are of neither flavour.
void checkX86_64Sizes() {
  // The same number can mean different things: 48 bytes is the C++11 debug-mode size on i386 and
  // the normal C++11 size here.
  const struct {
    std::uint64_t size;
    Verdict withLegacy, withCxx11;
  } rows[] = {
      {32, Verdict::served, Verdict::needsLegacy},  {48, Verdict::needsCxx11, Verdict::served},
      {16, Verdict::mixed, Verdict::mixed},         {24, Verdict::mixed, Verdict::mixed},
      {80, Verdict::debugMode, Verdict::debugMode}, {96, Verdict::debugMode, Verdict::debugMode},
  };
  for (const auto& row : rows) {
    const CallerFacts caller = bridge([&](CallerFacts& f) {
      f.kind = x86_64();
      dwarfSizes(f, {{row.size, 1}});
    });
    for (const auto flavour : {StringAbi::legacy, StringAbi::cxx11}) {
      LibraryFacts against = library(flavour);
      // The helper builds an i386 library. Without this line each row would end as otherMachine
      // before its size was looked at.
      against.kind = x86_64();
      const Verdict verdict = decide(caller, against).verdict;
      const Verdict expected = flavour == StringAbi::legacy ? row.withLegacy : row.withCxx11;
      expect(verdict == expected, "x86-64, " + std::to_string(row.size) + " bytes against the " +
                                      nameOf(flavour) +
                                      " flavour: " + std::string(infoOf(verdict).keyword));
    }
  }
}

// What cannot-tell names as likely, and why it is not sure.
void checkLikelyFlavour() {
  // Each row must come out as cannotTell; what is compared beyond that is the hint given to the
  // user and the reason for the doubt.
  const struct {
    const char* name;
    CallerFacts caller;
    StringAbi likely;
    Doubt doubt;
  } rows[] = {
      {"nothing suggests", bridge([](CallerFacts&) {}), StringAbi::neutral, Doubt::none},
      {"other names", bridge([](CallerFacts& f) { f.otherNames.legacy = 2; }), StringAbi::legacy,
       Doubt::otherNamesOnly},
      {"uncovered DWARF before other names", bridge([](CallerFacts& f) {
         // The two hints disagree, legacy by name and C++11 by size. The size is the stronger hint
         // even when it leaves a call uncovered.
         f.otherNames.legacy = 2;
         uncoveredDwarf(f, 24, [](DwarfEvidence& d) { d.uncoveredCalls = 1; });
       }),
       StringAbi::cxx11, Doubt::dwarfNotCovering},
      {"a holder", bridge([](CallerFacts& f) {
         // With no used name and no call the file just holds the class, which has a doubt of its
         // own, apart from DWARF that misses a call.
         f.usedNames.clear();
         uncoveredDwarf(f, 24, [](DwarfEvidence& d) { d.calls = 0; });
       }),
       StringAbi::cxx11, Doubt::holdsOnly},
  };
  for (const auto& row : rows) {
    const Decision decision = decide(row.caller, library(StringAbi::legacy));
    expect(decision.verdict == Verdict::cannotTell && decision.likely == row.likely &&
               decision.doubt == row.doubt,
           std::string(row.name) + ": not the likely flavour and doubt expected");
  }
}

// No linked name is left; the traces are the library's soname and one symbol name found as text.
// That symbol is among the exports built by library, so by itself it lacks nothing.
void loadsAtRunTime(CallerFacts& facts) {
  facts.usedNames.clear();
  facts.runtimeLoading.soname = "libOrvandel.so.0";
  facts.runtimeLoading.names = {"_ZN10SambaArrayC1EPKc"};
}

// Programs that load the library at run time, slim -flto objects, other
// sonames and data not searched: what decides, and what cannot.
void checkUsesBeyondNames() {
  const Row rows[] = {
      {"loads at run time, nothing else", bridge(loadsAtRunTime), Verdict::cannotTell,
       Verdict::cannotTell},
      {"loads at run time by soname only", bridge([](CallerFacts& f) {
         // Either trace alone, the soname here or the names in the next row, is enough to keep the
         // verdict from unused.
         loadsAtRunTime(f);
         f.runtimeLoading.names.clear();
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"loads at run time by names only", bridge([](CallerFacts& f) {
         loadsAtRunTime(f);
         f.runtimeLoading.soname.clear();
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"loads at run time, DWARF of 16 bytes", bridge([](CallerFacts& f) {
         // Texts show that the library may be loaded but not which flavour; a covered size of 16
         // bytes does.
         loadsAtRunTime(f);
         dwarfSizes(f, {{16, 1}});
       }),
       Verdict::served, Verdict::needsLegacy},
      {"loads at run time, DWARF of 24 bytes", bridge([](CallerFacts& f) {
         loadsAtRunTime(f);
         dwarfSizes(f, {{24, 1}});
       }),
       Verdict::needsCxx11, Verdict::served},
      {"loads at run time, DWARF of 16 bytes, looks up a name the library lacks",
       bridge([](CallerFacts& f) {
         loadsAtRunTime(f);
         // Once DWARF shows the legacy flavour, a looked-up name counts like a linked one: lacking
         // in the legacy library, and second to the wrong flavour in the C++11 one.
         f.runtimeLoading.names.push_back("_ZN10SambaArray4sortEv");
         dwarfSizes(f, {{16, 1}});
       }),
       Verdict::lacksNames, Verdict::needsLegacy},
      {"loads at run time, no DWARF, looks up a name the library lacks", bridge([](CallerFacts& f) {
         loadsAtRunTime(f);
         // Without DWARF the same missing text does not decide, and the verdict stays cannotTell.
         f.runtimeLoading.names.push_back("_ZN10SambaArray4sortEv");
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"loads at run time, DWARF without SambaArray", bridge([](CallerFacts& f) {
         loadsAtRunTime(f);
         dwarfSizes(f, {});
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"loads at run time: other names decide nothing", bridge([](CallerFacts& f) {
         loadsAtRunTime(f);
         f.otherNames.cxx11 = 3;
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"loads at run time and needs it: still by DWARF", bridge([](CallerFacts& f) {
         loadsAtRunTime(f);
         f.needsLibrary = true;
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"loads at run time, another machine", bridge([](CallerFacts& f) {
         loadsAtRunTime(f);
         // Unlike linked names, texts alone do not make a program for another machine a caller of
         // this library, so the result is unused and not otherMachine.
         f.kind = x86_64();
       }),
       Verdict::unused, Verdict::unused},
      {"loads at run time, libc++", bridge([](CallerFacts& f) {
         loadsAtRunTime(f);
         f.needsLibcxx = true;
       }),
       Verdict::needsLibstdcxx, Verdict::needsLibstdcxx},
      {"names decide before texts", bridge([](CallerFacts& f) {
         legacyName(f);
         // The soname as text adds nothing once linked names show the flavour.
         f.runtimeLoading.soname = "libOrvandel.so.0";
       }),
       Verdict::served, Verdict::needsLegacy},
      {"slim -flto object", bridge([](CallerFacts& f) {
         // A slim object carries the compiler's intermediate code in place of machine code, so
         // seeing no names in it does not prove that none are used.
         f.usedNames.clear();
         f.ltoSlim = true;
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"-flto object whose names decide", bridge([](CallerFacts& f) {
         legacyName(f);
         f.ltoSlim = true;
       }),
       Verdict::served, Verdict::needsLegacy},
      {"loaded data not all searched", bridge([](CallerFacts& f) {
         f.usedNames.clear();
         // A single unsearched byte is enough to rule out unused, since the soname or a name might
         // lie there.
         f.runtimeLoading.bytesNotSearched = 1;
       }),
       Verdict::cannotTell, Verdict::cannotTell},
      {"loaded data not all searched, names decide", bridge([](CallerFacts& f) {
         legacyName(f);
         f.runtimeLoading.bytesNotSearched = 1;
       }),
       Verdict::served, Verdict::needsLegacy},
      {"another soname in DT_NEEDED", bridge([](CallerFacts& f) {
         // The names match the legacy library, but the file asks the loader for a different soname
         // and would not get this one.
         legacyName(f);
         f.otherSoname = "libOrvandel.so.1";
       }),
       Verdict::otherSoname, Verdict::otherSoname},
      {"another soname beside libOrvandel.so.0", bridge([](CallerFacts& f) {
         legacyName(f);
         f.otherSoname = "libOrvandel.so";
         // With the library's own soname also needed, the other one no longer matters and the
         // names decide.
         f.needsLibrary = true;
       }),
       Verdict::served, Verdict::needsLegacy},
      {"another soname, another machine", bridge([](CallerFacts& f) {
         legacyName(f);
         f.otherSoname = "libOrvandel.so.1";
         // Both reasons apply here, and the machine is the one reported.
         f.kind = x86_64();
       }),
       Verdict::otherMachine, Verdict::otherMachine},
      {"a name too long to keep", bridge([](CallerFacts& f) {
         legacyName(f);
         // A name too long to keep is counted as one the library lacks. As with an unknown name,
         // the wrong flavour is still reported first.
         f.usedNamesTooLong = 1;
       }),
       Verdict::lacksNames, Verdict::needsLegacy},
      {"only names too long to keep", bridge([](CallerFacts& f) {
         f.usedNames.clear();
         f.usedNamesTooLong = 2;
       }),
       Verdict::lacksNames, Verdict::lacksNames},
  };
  expectVerdicts(rows);
  const Decision tooLong =
      decide(bridge([](CallerFacts& f) { f.usedNamesTooLong = 2; }), library(StringAbi::legacy));
  // The text of such names is not available, so the count is the one trace of them and the list
  // must stay empty.
  expect(tooLong.missingTooLong == 2 && tooLong.missing.empty(),
         "names too long to keep are counted as missing, not listed");
}

// The example of each kind is the first name that shows it.
void checkExamples() {
  const struct {
    // The three marks stand for legacy, C++11 and libc++, in that order. The names are a list, not
    // a set, because the order of adding decides: _Z1c comes before _Z1b and must win although it
    // sorts later. The last row shows that an example is cut to 200 characters.
    std::vector<std::pair<std::string, StringMarks>> names;
    std::string legacy, cxx11, libcxx;
  } rows[] = {
      {{{"_Z1aSs", {true, false, false}}, {"_Z1bSs", {true, false, false}}}, "_Z1aSs", "", ""},
      {{{"_Z1c", {false, true, false}},
        {"_Z1a", {true, false, false}},
        {"_Z1b", {false, true, false}}},
       "_Z1a",
       "_Z1c",
       ""},
      {{{"_Z1x", {false, false, false}},
        {"_Z1y", {false, false, true}},
        {"_Z1z", {false, false, true}}},
       "",
       "",
       "_Z1y"},
      {{{std::string(300, 'n'), {true, false, false}}}, std::string(200, 'n'), "", ""},
  };
  for (const auto& row : rows) {
    // Made anew for each row, as examples would otherwise carry over from the row before.
    NameEvidence evidence;
    for (const auto& [name, marks] : row.names) evidence.add(name, marks);
    expect(evidence.legacyExample == row.legacy && evidence.cxx11Example == row.cxx11 &&
               evidence.libcxxExample == row.libcxx,
           "examples " + evidence.legacyExample + ", " + evidence.cxx11Example + ", " +
               evidence.libcxxExample + ": not the first of each kind");
  }
}

void checkCombinedStatus() {
  const struct {
    // The statuses rank 2, then 1, then 3, then 0, so the result is not simply the larger number:
    // 3 with 1 gives 1. That pair is tried in both orders to show that the order of the files does
    // not matter.
    int left, right, combined;
  } rows[] = {{0, 0, 0}, {0, 3, 3}, {3, 1, 1}, {1, 3, 1}, {1, 2, 2}, {2, 0, 2}, {3, 2, 2}};
  for (const auto& row : rows) {
    expect(combinedStatus(row.left, row.right) == row.combined,
           "exit status of " + std::to_string(row.left) + " and " + std::to_string(row.right));
  }
}

void checkEscaping() {
  const struct {
    // Complete printable UTF-8 is kept and other bytes become \x and two hex digits. A backslash
    // is doubled, so text in a file cannot pass for an escape. The row with a zero byte gives its
    // length, 12, since the literal would otherwise end there; another literal is split after \x9b
    // to keep the digit behind it out of the hex escape.
    std::string bytes, shown;
  } rows[] = {
      {"plain text, UTF-8 \xc3\xa9 and \xe2\x82\xac",
       "plain text, UTF-8 \xc3\xa9 and \xe2\x82\xac"},
      {"line\nforged\r", "line\\x0aforged\\x0d"},
      {std::string("nul\0tab\tdel\x7f", 12), "nul\\x00tab\\x09del\\x7f"},
      {"\x1b[2J\x9b"
       "1m",
       "\\x1b[2J\\x9b1m"},
      {"\xc2\x85\xc2\x9f\xc2\xa0", "\\xc2\\x85\\xc2\\x9f\xc2\xa0"},
      {"back\\slash", "back\\\\slash"},
      {"\xc2", "\\xc2"},
      // Bytes of no UTF-8 character, and bidirectional controls.
      {"Latin-1 caf\xe9 \xa0\xff", "Latin-1 caf\\xe9 \\xa0\\xff"},
      {"\xe9t\xc3", "\\xe9t\\xc3"},
      {"\xc0\xaf overlong, \xed\xa0\x80 surrogate",
       "\\xc0\\xaf overlong, \\xed\\xa0\\x80 surrogate"},
      {"evil\xe2\x80\xaetxt.exe", "evil\\xe2\\x80\\xaetxt.exe"},
      {"\xe2\x81\xa6iso\xe2\x81\xa9 \xe2\x80\x8f \xd8\x9c",
       "\\xe2\\x81\\xa6iso\\xe2\\x81\\xa9 \\xe2\\x80\\x8f \\xd8\\x9c"},
      {"\xe2\x80\x94 dash stays", "\xe2\x80\x94 dash stays"},
  };
  for (const auto& row : rows) {
    expect(escaped(row.bytes) == row.shown, "escaped as " + escaped(escaped(row.bytes)));
  }
}

// Lines that no fixture of the tool's tests reaches, as they are printed.
void checkLines() {
  const struct {
    const char* name;
    CallerFacts caller;
    std::string line;
  } rows[] = {
      {"loaded data not all searched", bridge([](CallerFacts& f) {
         f.usedNames.clear();
         // The shift gives 300 MiB in bytes, to be printed back as 300. The limit in the expected
         // text is taken from maximumDataBytes, so changing that constant does not break the row.
         f.runtimeLoading.bytesNotSearched = std::uint64_t{300} << 20;
       }),
       "f: uses none of the library's names, but 300 MiB of its loaded data lie beyond the " +
           std::to_string(maximumDataBytes >> 20) +
           " MiB searched for the library's soname and names: cannot tell whether it loads the "
           "library at run time"},
      {"a separate debug file that needs the library and uses none of it",
       bridge([](CallerFacts& f) {
         f.usedNames.clear();
         // Together these three settings reach the wording for a debug file that is linked to the
         // library without using it; the verdict behind it is still that either flavour serves.
         f.needsLibrary = true;
         f.kind.debugFile = true;
       }),
       "f: separate debug file, names libOrvandel.so.0 in DT_NEEDED but uses none of the "
       "library's names, holds no SambaArray, and holds neither its soname nor its names as "
       "texts: either flavour serves it"},
  };
  for (const auto& row : rows) {
    const LibraryFacts against = library(StringAbi::legacy);
    // The same library facts go to decide and to the printer, so the line describes the library
    // the decision was made against.
    const std::string line = verdictLine("f", row.caller, against, decide(row.caller, against));
    expect(line == row.line, std::string(row.name) + ": " + line);
  }
}

// Each line names only facts the printer fills in, and no meaning keeps a
// fact's braces or an aside's brackets.
void checkWordings() {
  for (const auto wording : lineWordings()) {
    for (const auto fact : factsOf(wording)) {
      // A misspelt fact in a wording has no value to be filled with, and it is found here even if
      // no other test prints that line.
      expect(isLineFact(fact), "no fact {" + std::string(fact) + "} for " + std::string(wording));
    }
  }
  for (const auto& info : verdicts()) {
    const std::string meaning = meaningOf(info);
    // A brace or bracket left in a meaning would be a placeholder or an aside that was not
    // resolved; an empty meaning fails as well.
    expect(!meaning.empty() && meaning.find_first_of("{}[]") == std::string::npos,
           std::string(info.keyword) + " means \"" + meaning + "\"");
  }
}

}  // namespace

int main() {
  checkDecisions();
  checkX86_64Sizes();
  checkLikelyFlavour();
  checkUsesBeyondNames();
  checkExamples();
  checkCombinedStatus();
  checkEscaping();
  checkWordings();
  checkLines();
  // The closing line is printed on success alone, and the exit status carries the same answer for
  // a script.
  std::cout << (failures() == 0 ? "every verdict as expected\n" : "");
  return failures() == 0 ? 0 : 1;
}
