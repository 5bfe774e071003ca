// The phrases that say what a file's facts show, for its verdict line and
// the lines that follow it.

#include "fact_phrases.h"

#include "known_libraries.h"
#include "report.h"

namespace {

// The sizes its DWARF records, each with the units that record it.
std::string sizesOf(const CallerFacts& caller) {
  std::string text;
  for (const auto& [size, units] : caller.dwarf.sizes) {
    if (!text.empty()) text += ", ";
    text += "SambaArray of " + std::to_string(size) + " bytes";
    // The four tests are separate rather than an else chain, so a size that two layouts share for
    // this kind of caller gets both labels, and a size that matches none is printed without one.
    if (size == sambaArraySize(StringAbi::legacy, caller.kind)) text += " (legacy)";
    if (size == sambaArraySize(StringAbi::cxx11, caller.kind)) text += " (C++11)";
    if (size == sambaArrayDebugModeSize(StringAbi::legacy, caller.kind)) {
      text += " (legacy, libstdc++'s debug mode)";
    }
    if (size == sambaArrayDebugModeSize(StringAbi::cxx11, caller.kind)) {
      text += " (C++11, libstdc++'s debug mode)";
    }
    text += " in " + plural(units, "unit");
  }
  return text;
}

// Why the DWARF's size does not decide.
std::string notCovering(const DwarfEvidence& dwarf) {
  // Asked first, because a call count of 0 says nothing when the calls cannot be located at all.
  if (!dwarf.callsLocated) {
    return "its calls to the library cannot be located: " + dwarf.coverage;
  }
  if (dwarf.calls == 0) return "no call to the library was found in its code";
  return dwarf.coverage;
}

}  // namespace

std::string plural(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string shown(const std::string& name) {
  // The lookup needs the whole mangled name to match. An empty result means the name is not in the
  // table, and it is then returned unchanged.
  const std::string_view readable = readableName(name);
  return readable.empty() ? name : std::string(readable);
}

std::string marksOf(const NameEvidence& names, bool examples) {
  std::string text;
  const auto part = [&](std::size_t count, const char* abi, const std::string& example) {
    // A count of 0 adds neither text nor separator: 2 legacy, 0 C++11 and 1 libc++ give "2 legacy,
    // 1 libc++", and three zeros give an empty string.
    if (count == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + abi;
    if (examples) text += " (" + example + ")";
  };
  part(names.legacy, "legacy", names.legacyExample);
  part(names.cxx11, "C++11", names.cxx11Example);
  part(names.libcxx, "libc++", names.libcxxExample);
  return text;
}

std::string dwarfPhrase(const CallerFacts& caller) {
  const DwarfEvidence& dwarf = caller.dwarf;
  // notLooked leaves the switch for the empty return at the end, which evidenceOf drops without
  // writing a separator.
  switch (dwarf.state) {
    case DwarfEvidence::State::notLooked:
      break;
    case DwarfEvidence::State::none:
      // In this state source is the debug file that was looked for, not one that was read, so an
      // empty one means there was no build-id to look by.
      return dwarf.source.empty() ? "no DWARF, and no build-id to find a debug file by"
                                  : "no DWARF, and no debug file " + dwarf.source;
    case DwarfEvidence::State::read:
      return dwarf.sizes.empty() ? "DWARF of " + dwarf.source + " without SambaArray"
                                 : "DWARF of " + dwarf.source + ": " + sizesOf(caller);
    case DwarfEvidence::State::tooLarge:
    case DwarfEvidence::State::unreadable:
      return "DWARF of " + dwarf.source + " not read: " + dwarf.problem;
  }
  return {};
}

std::string evidenceOf(const CallerFacts& caller, const Decision& decision) {
  std::string text;
  const auto part = [&](const std::string& piece) {
    if (piece.empty()) return;
    if (!text.empty()) text += "; ";
    text += piece;
  };
  // For this verdict only the signs of libc++ are quoted; the early return keeps the string claims
  // below out of the text.
  if (decision.verdict == Verdict::needsLibstdcxx) {
    if (caller.needsLibcxx) part("DT_NEEDED names libc++");
    if (caller.interfaceNames.libcxx + caller.otherNames.libcxx > 0) {
      part("names in libc++'s std::__1: " +
           std::to_string(caller.interfaceNames.libcxx + caller.otherNames.libcxx));
    }
    return text;
  }
  // A source that made no claim is left out even if it holds counts or sizes, so the text can come
  // back empty.
  if (decision.fromInterfaceNames != Claim::none) {
    part("its names of the library: " + marksOf(caller.interfaceNames, false));
  }
  if (decision.fromDwarf != Claim::none) part(dwarfPhrase(caller));
  if (decision.fromOtherNames != Claim::none) {
    part("its other names: " + marksOf(caller.otherNames, true));
  }
  return text;
}

std::string debugModeNamesOf(const CallerFacts& caller) {
  // The example comes from the library's names if any of them is marked, else from the other
  // names, while the count adds up both. With 0 and 3 the text is "3, the first " and the other
  // names' example. At least one count has to be above 0 for the phrase to make sense.
  const NameEvidence& names =
      caller.interfaceNames.debugMode > 0 ? caller.interfaceNames : caller.otherNames;
  return std::to_string(caller.interfaceNames.debugMode + caller.otherNames.debugMode) +
         ", the first " + names.debugModeExample;
}

std::string holdingOf(const CallerFacts& caller) {
  std::string text;
  if (!caller.dwarf.sizes.empty()) text = "its DWARF defines it";
  if (caller.namesOfClass > 0) {
    // The separator is made a std::string because two C strings cannot be joined with +. The count
    // includes the example, so 3 names give the example and ", and 2 more)", and a single name
    // just closes the parenthesis.
    text += std::string(text.empty() ? "" : "; ") + "its names mention it (" +
            caller.nameOfClassExample +
            (caller.namesOfClass > 1 ? ", and " + std::to_string(caller.namesOfClass - 1) + " more)"
                                     : std::string(")"));
  }
  return text;
}

std::string likelyPhrase(const CallerFacts& caller, const Decision& decision) {
  if (decision.likely == StringAbi::neutral) return {};
  std::string text = ": most likely needs ";
  text += packageFor(decision.likely);
  text += " (the " + std::string(nameOf(decision.likely)) + " flavour), but not sure: ";
  // Expects a doubt whenever a flavour is likely, since the sentence so far ends in a colon that
  // the reason completes.
  switch (decision.doubt) {
    case Doubt::none:
      break;
    case Doubt::otherNamesOnly:
      text +=
          "only its other names show that string, and code compiled otherwise can call the "
          "library";
      break;
    case Doubt::dwarfNotCovering:
      text += "its DWARF records that size, but " + notCovering(caller.dwarf);
      break;
    case Doubt::unmarkedCalls:
      text +=
          "its names of the library show that string, but it also calls names that show none, "
          "and its other names show the other string too: code compiled with that one may make "
          "those calls";
      break;
    case Doubt::holdsOnly:
      text +=
          "it calls none of the library's members, so nothing shows which of its code holds "
          "the object";
      break;
  }
  return text;
}

std::string cut(const std::string& text) {
  // A text of exactly the limit stays whole. The limit counts bytes, so a cut can split a UTF-8
  // character; escaped() then writes the bytes left of it as \xNN.
  if (text.size() <= maximumShownNameLength) return text;
  return text.substr(0, maximumShownNameLength) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string runtimePhrase(const CallerFacts& caller) {
  const auto& loading = caller.runtimeLoading;
  // Either part may be absent, but the phrase needs at least one of them to name what the data
  // holds.
  std::string held;
  if (!loading.soname.empty()) held = "\"" + cut(loading.soname) + "\"";
  if (!loading.names.empty()) {
    if (!held.empty()) held += " and ";
    held += std::to_string(loading.names.size()) + " of the library's names as texts, the first " +
            cut(loading.names.front());
  }
  return "loads the library at run time (its loaded data holds " + held + ")";
}

std::string usesPhrase(const CallerFacts& caller) {
  // Names left out of the list or too long for it are still counted, so 5 listed, 2 left out and 1
  // too long read "uses 8 of the library's names".
  return "uses " +
         std::to_string(caller.usedNames.size() + caller.usedNamesLeftOut +
                        caller.usedNamesTooLong) +
         " of the library's names";
}

std::string missingPhrase(const Decision& decision) {
  // Names too long to list count as missing too: 2 listed and 1 too long give "3 not exported".
  const std::size_t missing = decision.missing.size() + decision.missingTooLong;
  return missing == 0 ? "all exported" : std::to_string(missing) + " not exported";
}
