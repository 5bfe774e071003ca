// The verdict line: the wording of the verdict (verdict_table.cpp) with the
// file's facts put in.

#include "verdict_line.h"

#include <algorithm>

#include "fact_phrases.h"
#include "known_libraries.h"

namespace {

struct LineFacts {
  const CallerFacts& caller;
  const LibraryFacts& library;
  const Decision& decision;
};

struct Fact {
  std::string_view name;
  std::string (*phrase)(const LineFacts& facts);
};

// Each fact a wording may name in braces.
constexpr Fact facts[] = {
    {"kind",
     [](const LineFacts& f) -> std::string {
       return f.caller.kind.debugFile ? "separate debug file, " : "";
     }},
    {"namedInDtNeeded",
     [](const LineFacts& f) -> std::string {
       return f.caller.needsLibrary ? "names libOrvandel.so.0 in DT_NEEDED but " : "";
     }},
    {"abi", [](const LineFacts& f) -> std::string { return nameOf(f.decision.abi); }},
    {"stringAbi",
     [](const LineFacts& f) -> std::string {
       return f.decision.abi == StringAbi::neutral
                  ? "no string ABI shown"
                  : nameOf(f.decision.abi) + std::string(" string ABI");
     }},
    {"because",
     [](const LineFacts& f) -> std::string {
       const std::string evidence = evidenceOf(f.caller, f.decision);
       return evidence.empty() ? "" : " (" + evidence + ")";
     }},
    {"uses",
     [](const LineFacts& f) {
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
       return f.decision.likely == StringAbi::neutral ? "" : " for the code that calls the library";
     }},
    {"likely", [](const LineFacts& f) { return likelyPhrase(f.caller, f.decision); }},
    {"unsearchedMiB",
     [](const LineFacts& f) {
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

struct CopyFact {
  std::string_view name;
  std::string (*phrase)(const CopyFacts& facts);
};

// Each fact a copy's wording may name in braces.
constexpr CopyFact copyFacts[] = {
    {"copyFlavour", [](const CopyFacts& f) -> std::string { return nameOf(f.copy.flavour); }},
    {"copyNames", [](const CopyFacts& f) { return std::to_string(f.copy.exports.size()); }},
    {"inProcess",
     [](const CopyFacts& f) -> std::string {
       return f.program.empty() ? "" : ", in the process of " + f.program;
     }},
    {"against", [](const CopyFacts& f) { return f.againstPath; }},
    {"againstFlavour", [](const CopyFacts& f) -> std::string { return nameOf(f.against.flavour); }},
};

const CopyFact* copyFactNamed(std::string_view name) {
  const auto* const found = std::find_if(std::begin(copyFacts), std::end(copyFacts),
                                         [&](const CopyFact& fact) { return fact.name == name; });
  return found == std::end(copyFacts) ? nullptr : found;
}

const Fact* factNamed(std::string_view name) {
  const auto* const found = std::find_if(std::begin(facts), std::end(facts),
                                         [&](const Fact& fact) { return fact.name == name; });
  return found == std::end(facts) ? nullptr : found;
}

}  // namespace

bool isLineFact(std::string_view name) {
  return factNamed(name) != nullptr || copyFactNamed(name) != nullptr;
}

std::string verdictLine(const std::string& path, const CallerFacts& caller,
                        const LibraryFacts& library, const Decision& decision) {
  const std::string_view wording =
      lineWording(decision.verdict, decision.unknown, caller.usedNames.empty());
  if (wording.empty()) return path + ": " + std::string(infoOf(decision.verdict).keyword);
  const LineFacts lineFacts{caller, library, decision};
  return path + ": " + lineOf(wording, [&](std::string_view name) {
           const Fact* fact = factNamed(name);
           return fact == nullptr ? "{" + std::string(name) + "}" : fact->phrase(lineFacts);
         });
}

std::string copyLine(const std::string& path, const LibraryFacts& copy,
                     const std::string& againstPath, const LibraryFacts& against,
                     const std::string& program, Verdict verdict) {
  const CopyFacts copyFacts{copy, againstPath, against, program};
  return path + ": " + lineOf(copyLineWording(verdict), [&](std::string_view name) {
           const CopyFact* fact = copyFactNamed(name);
           return fact == nullptr ? "{" + std::string(name) + "}" : fact->phrase(copyFacts);
         });
}
