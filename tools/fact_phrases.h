// The phrases that say what a caller's facts show, as its verdict line and
// the lines below it word them.
//
//   plural(2, "unit");                    // "2 units"
//   usesPhrase(caller);                   // "uses 3 of the library's names"
//   cut(std::string(300, 'n'));           // 200 bytes, then "... (300 bytes)"

#ifndef ORVANDEL_TOOLS_FACT_PHRASES_H
#define ORVANDEL_TOOLS_FACT_PHRASES_H

#include <cstddef>
#include <string>

#include "verdict.h"

std::string plural(std::size_t count, const std::string& noun);

// The library's own names as C++ writes them, any other name mangled.
std::string shown(const std::string& name);

// A text from the file, cut to what a line shows of a name.
std::string cut(const std::string& text);

// How many names show each string ("2 legacy, 1 C++11"), with the first of
// each where `examples`.
std::string marksOf(const NameEvidence& names, bool examples);

// What its DWARF showed, or why it was not read.
std::string dwarfPhrase(const CallerFacts& caller);

// What the evidence says, for the verdict line.
std::string evidenceOf(const CallerFacts& caller, const Decision& decision);

// How many of its names are of libstdc++'s debug mode, and the first.
std::string debugModeNamesOf(const CallerFacts& caller);

// What shows that a file that calls no member holds the class.
std::string holdingOf(const CallerFacts& caller);

// For cannot-tell: the flavour the evidence suggests, and why it is not
// sure; empty where it suggests none.
std::string likelyPhrase(const CallerFacts& caller, const Decision& decision);

// How it uses the library: the names it uses, or what shows that it loads
// the library at run time.
std::string usesPhrase(const CallerFacts& caller);
std::string runtimePhrase(const CallerFacts& caller);

// How many of the names it uses the library lacks.
std::string missingPhrase(const Decision& decision);

#endif  // ORVANDEL_TOOLS_FACT_PHRASES_H
