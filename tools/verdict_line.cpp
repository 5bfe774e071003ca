// The verdict line: the wording of the verdict (verdict_table.cpp) with the
// file's facts put in.

#include "verdict_line.h"

#include <algorithm>

#include "fact_phrases.h"
#include "known_libraries.h"

namespace {

// A fact a wording may name in braces, and how it is phrased from the
// facts of the line (`Facts`).
template <class Facts>
struct Fact {
  std::string_view name;
  // A plain function pointer, so the lambdas in the tables can capture nothing: whatever a phrase
  // needs must reach it through `facts`. The pointer wants exactly std::string back, hence the
  // spelled-out return type wherever a body yields a literal.
  std::string (*phrase)(const Facts& facts);
};

// References only: one is built as a temporary in verdictLine() and read before that expression
// ends. Keeping one longer would outlive the caller's arguments.
struct LineFacts {
  const CallerFacts& caller;
  const LibraryFacts& library;
  const Decision& decision;
};

// Each fact a caller's wording may name.
constexpr Fact<LineFacts> facts[] = {
    {"kind",
     [](const LineFacts& f) -> std::string {
       // A phrase that may be empty carries its own separator, so that the wording reads on
       // without a stray comma or space when it is left out.
       return f.caller.kind.debugFile ? "separate debug file, " : "";
     }},
    {"namedInDtNeeded",
     [](const LineFacts& f) -> std::string {
       return f.caller.needsLibrary ? "names libOrvandel.so.0 in DT_NEEDED but " : "";
     }},
    {"abi", [](const LineFacts& f) -> std::string { return nameOf(f.decision.abi); }},
    {"stringAbi",
     [](const LineFacts& f) -> std::string {
       // Also reached by lacks-names: decide() leaves `abi` neutral there when names are missing
       // but nothing covers the calls.
       return f.decision.abi == StringAbi::neutral
                  ? "no string ABI shown"
                  : nameOf(f.decision.abi) + std::string(" string ABI");
     }},
    {"because",
     [](const LineFacts& f) -> std::string {
       // The space and the parentheses belong to the evidence: without any, no empty "()" is left
       // in the line.
       const std::string evidence = evidenceOf(f.caller, f.decision);
       return evidence.empty() ? "" : " (" + evidence + ")";
     }},
    {"uses",
     [](const LineFacts& f) {
       // decide() sets this flag only for a caller that binds by no name, so the names it uses
       // would give nothing to phrase.
       return f.decision.loadsAtRunTime ? runtimePhrase(f.caller) : usesPhrase(f.caller);
     }},
    {"missing", [](const LineFacts& f) { return missingPhrase(f.decision); }},
    {"missingOrNoRuntime",
     [](const LineFacts& f) -> std::string {
       return f.library.builtIn ? "no runtime installed" : missingPhrase(f.decision);
     }},
    {"package", [](const LineFacts& f) { return packageFor(f.decision.abi, f.caller.kind); }},
    {"soname", [](const LineFacts& f) { return f.caller.otherSoname; }},
    {"machine", [](const LineFacts& f) { return describe(f.caller.kind); }},
    {"target", [](const LineFacts& f) { return describeTarget(f.library.kind); }},
    {"dwarf", [](const LineFacts& f) { return dwarfPhrase(f.caller); }},
    {"debugModeNames", [](const LineFacts& f) { return debugModeNamesOf(f.caller); }},
    {"holding", [](const LineFacts& f) { return holdingOf(f.caller); }},
    {"forTheCalls",
     [](const LineFacts& f) -> std::string {
       // Where a likely flavour follows later in the same line, "no string ABI shown" is narrowed
       // to the calling code, or the two would contradict each other.
       return f.decision.likely == StringAbi::neutral ? "" : " for the code that calls the library";
     }},
    {"likely", [](const LineFacts& f) { return likelyPhrase(f.caller, f.decision); }},
    {"unsearchedMiB",
     [](const LineFacts& f) {
       // Whole MiB, rounded down: 3,670,016 bytes (3.5 MiB) print as 3, and less than 1,048,576
       // bytes as 0.
       return std::to_string(f.caller.runtimeLoading.bytesNotSearched >> 20);
     }},
    {"searchedMiB", [](const LineFacts&) { return std::to_string(maximumDataBytes >> 20); }},
};

struct CopyFacts {
  const LibraryFacts& copy;
  const std::string& againstPath;
  const LibraryFacts& against;
  const std::string& program;
};

// Each fact a copy's wording may name.
constexpr Fact<CopyFacts> copyFacts[] = {
    {"copyFlavour", [](const CopyFacts& f) -> std::string { return nameOf(f.copy.flavour); }},
    {"copyNames", [](const CopyFacts& f) { return std::to_string(f.copy.exports.size()); }},
    {"inProcess",
     [](const CopyFacts& f) -> std::string {
       return f.program.empty() ? "" : ", in the process of " + f.program;
     }},
    {"against", [](const CopyFacts& f) { return f.againstPath; }},
    {"againstFlavour", [](const CopyFacts& f) -> std::string { return nameOf(f.against.flavour); }},
};

template <class Facts, std::size_t count>
const Fact<Facts>* named(const Fact<Facts> (&table)[count], std::string_view name) {
  // The first match wins, so a name must stand only once in a table. The table has static storage,
  // which keeps the returned pointer valid.
  const auto* const found =
      std::find_if(std::begin(table), std::end(table),
                   [&](const Fact<Facts>& fact) { return fact.name == name; });
  return found == std::end(table) ? nullptr : found;
}

// "FILE: " and the wording with each fact of `table` put in; a name the
// table lacks is kept in its braces.
template <class Facts, std::size_t count>
std::string filled(const std::string& path, std::string_view wording,
                   const Fact<Facts> (&table)[count], const Facts& lineFacts) {
  // The path stays outside the wording that lineOf() scans, so braces or brackets in a file name
  // are printed as they are.
  return path + ": " + lineOf(wording, [&](std::string_view name) {
           const Fact<Facts>* fact = named(table, name);
           return fact == nullptr ? "{" + std::string(name) + "}" : fact->phrase(lineFacts);
         });
}

}  // namespace

// Accepts the names of both tables, and does not tell which of the two lines can fill the name.
bool isLineFact(std::string_view name) {
  return named(facts, name) != nullptr || named(copyFacts, name) != nullptr;
}

std::string verdictLine(const std::string& path, const CallerFacts& caller,
                        const LibraryFacts& library, const Decision& decision) {
  // `usedNames` is empty for a program that loads the library at run time too, but its cannot-tell
  // carries a reason of its own, which lineWording() looks at before this flag.
  const std::string_view wording =
      lineWording(decision.verdict, decision.unknown, caller.usedNames.empty());
  // A verdict whose row has no line, such as unreadable, still gives a line: "prog: unreadable".
  if (wording.empty()) return path + ": " + std::string(infoOf(decision.verdict).keyword);
  return filled(path, wording, facts, LineFacts{caller, library, decision});
}

std::string copyLine(const std::string& path, const LibraryFacts& copy,
                     const std::string& againstPath, const LibraryFacts& against,
                     const std::string& program, Verdict verdict) {
  return filled(path, copyLineWording(verdict), copyFacts,
                CopyFacts{copy, againstPath, against, program});
}
