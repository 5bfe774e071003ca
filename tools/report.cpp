// The wording of every verdict, and the one escaping writer.

#include "report.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "known_libraries.h"
#include "text.h"

namespace {

std::string plural(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The library's own names as C++ writes them, any other name mangled.
std::string shown(const std::string& name) {
  const std::string_view readable = readableName(name);
  return readable.empty() ? name : std::string(readable);
}

std::string marksOf(const NameEvidence& names, bool examples) {
  std::string text;
  const auto part = [&](std::size_t count, const char* abi, const std::string& example) {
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

std::string sizesOf(const CallerFacts& caller) {
  std::string text;
  for (const auto& [size, units] : caller.dwarf.sizes) {
    if (!text.empty()) text += ", ";
    text += "SambaArray of " + std::to_string(size) + " bytes";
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

std::string dwarfPhrase(const CallerFacts& caller) {
  const DwarfEvidence& dwarf = caller.dwarf;
  switch (dwarf.state) {
    case DwarfEvidence::State::notLooked:
      break;
    case DwarfEvidence::State::none:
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

// What the evidence says, for the verdict line.
std::string evidenceOf(const CallerFacts& caller, const Decision& decision) {
  std::string text;
  const auto part = [&](const std::string& piece) {
    if (piece.empty()) return;
    if (!text.empty()) text += "; ";
    text += piece;
  };
  if (decision.verdict == Verdict::needsLibstdcxx) {
    if (caller.needsLibcxx) part("DT_NEEDED names libc++");
    if (caller.interfaceNames.libcxx + caller.otherNames.libcxx > 0) {
      part("names in libc++'s std::__1: " +
           std::to_string(caller.interfaceNames.libcxx + caller.otherNames.libcxx));
    }
    return text;
  }
  if (decision.fromInterfaceNames != Claim::none) {
    part("its names of the library: " + marksOf(caller.interfaceNames, false));
  }
  if (decision.fromDwarf != Claim::none) part(dwarfPhrase(caller));
  if (decision.fromOtherNames != Claim::none) {
    part("its other names: " + marksOf(caller.otherNames, true));
  }
  return text;
}

// How many of its names are of libstdc++'s debug mode, and the first.
std::string debugModeNamesOf(const CallerFacts& caller) {
  const NameEvidence& names =
      caller.interfaceNames.debugMode > 0 ? caller.interfaceNames : caller.otherNames;
  return std::to_string(caller.interfaceNames.debugMode + caller.otherNames.debugMode) +
         ", the first " + names.debugModeExample;
}

// What shows that a file that calls no member holds the class.
std::string holdingOf(const CallerFacts& caller) {
  std::string text;
  if (!caller.dwarf.sizes.empty()) text = "its DWARF defines it";
  if (caller.namesOfClass > 0) {
    text += std::string(text.empty() ? "" : "; ") + "its names mention it (" +
            caller.nameOfClassExample +
            (caller.namesOfClass > 1 ? ", and " + std::to_string(caller.namesOfClass - 1) + " more)"
                                     : std::string(")"));
  }
  return text;
}

// Why the DWARF's size does not decide.
std::string notCovering(const DwarfEvidence& dwarf) {
  if (!dwarf.callsLocated) {
    return "its calls to the library cannot be located: " + dwarf.coverage;
  }
  if (dwarf.calls == 0) return "no call to the library was found in its code";
  return dwarf.coverage;
}

// The flavour the evidence suggests, and why it is not sure.
std::string likelyPhrase(const CallerFacts& caller, const Decision& decision) {
  if (decision.likely == StringAbi::neutral) return {};
  std::string text = ": most likely needs ";
  text += packageFor(decision.likely);
  text += " (the " + std::string(nameOf(decision.likely)) + " flavour), but not sure: ";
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

// A text from the file, cut to what a line shows of a name.
std::string cut(const std::string& text) {
  if (text.size() <= maximumShownNameLength) return text;
  return text.substr(0, maximumShownNameLength) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string runtimePhrase(const CallerFacts& caller) {
  const auto& loading = caller.runtimeLoading;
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
  return "uses " +
         std::to_string(caller.usedNames.size() + caller.usedNamesLeftOut +
                        caller.usedNamesTooLong) +
         " of the library's names";
}

std::string missingPhrase(const Decision& decision) {
  const std::size_t missing = decision.missing.size() + decision.missingTooLong;
  return missing == 0 ? "all exported" : std::to_string(missing) + " not exported";
}

// Context, not evidence: a g++ before 5 had only the legacy string, but the
// objects of a program need not all come from the compiler .comment names.
std::string olderGccNote(const std::string& comment) {
  if (comment.rfind("GCC: ", 0) != 0) return {};
  const auto version = comment.find_last_of(' ');
  if (version == std::string::npos || version + 2 >= comment.size()) return {};
  const char major = comment[version + 1];
  const bool single = comment[version + 2] == '.';
  return single && major >= '2' && major <= '4' ? " (a g++ before 5: it had only the legacy string)"
                                                : "";
}

std::string verdictLine(const std::string& path, const CallerFacts& caller,
                        const LibraryFacts& library, const Decision& decision) {
  const std::string evidence = evidenceOf(caller, decision);
  const std::string because = evidence.empty() ? "" : " (" + evidence + ")";
  const std::string uses = decision.loadsAtRunTime ? runtimePhrase(caller) : usesPhrase(caller);
  const std::string kind = caller.kind.debugFile ? "separate debug file, " : "";
  switch (decision.verdict) {
    case Verdict::otherSoname:
      return path + ": " + kind + "needs " + caller.otherSoname +
             " (DT_NEEDED), another soname of the library: this libOrvandel.so.0 is never "
             "loaded for it: not served";
    case Verdict::otherMachine:
      return path + ": " + describe(caller.kind) + ", not " + describeTarget(library.kind) +
             " like the library: cannot load it" +
             (caller.usedNames.empty() ? "" : " (" + uses + ")");
    case Verdict::unused:
      return path + ": " + kind +
             (caller.needsLibrary ? "names libOrvandel.so.0 in DT_NEEDED but uses" : "uses") +
             " none of the library's names, holds no SambaArray, and holds neither its soname nor "
             "its names as texts: either flavour serves it";
    case Verdict::served:
      return path + ": " + kind + nameOf(decision.abi) + " string ABI" + because + ", " + uses +
             ", all exported: served";
    case Verdict::needsLegacy:
    case Verdict::needsCxx11:
      return path + ": " + kind + nameOf(decision.abi) + " string ABI" + because + ", " + uses +
             ", " + (library.builtIn ? "no runtime installed" : missingPhrase(decision)) +
             ": not served (it needs the " + nameOf(decision.abi) + " flavour): install " +
             packageFor(decision.abi, caller.kind);
    case Verdict::lacksNames:
      return path + ": " + kind +
             (decision.abi == StringAbi::neutral
                  ? std::string("no string ABI shown")
                  : nameOf(decision.abi) + std::string(" string ABI")) +
             because + ", " + uses + ", " + missingPhrase(decision) + ": not served";
    case Verdict::mixed:
      return path + ": " + kind + "mixes the legacy and C++11 string ABIs" + because + ", " + uses +
             ": not served (no flavour serves it)";
    case Verdict::debugMode:
      return path + ": " + kind + "built in libstdc++'s debug mode (-D_GLIBCXX_DEBUG)" + because +
             ", " + uses +
             ": not served (no flavour serves it: it needs a build without -D_GLIBCXX_DEBUG; "
             "-D_GLIBCXX_ASSERTIONS keeps the layout)";
    case Verdict::needsLibstdcxx:
      return path + ": " + kind + "built against libc++" + because + ", " + uses +
             ": not served (no flavour serves it: it needs a build against libstdc++)";
    case Verdict::cannotTell:
      switch (decision.unknown) {
        case Decision::Unknown::stringAbi:
          break;
        case Decision::Unknown::runtimeLoading:
          return path + ": " + kind + uses + ", no DWARF of it shows SambaArray (" +
                 dwarfPhrase(caller) + "): cannot tell which flavour it needs";
        case Decision::Unknown::ltoSlim:
          return path +
                 ": GCC -flto object (slim): its names and code are GIMPLE in its .gnu.lto_* "
                 "sections, which are not read: cannot tell whether it uses the library";
        case Decision::Unknown::debugModeNames:
          return path + ": " + kind + "its names show libstdc++'s debug mode (" +
                 debugModeNamesOf(caller) + ")" + because + ", " + uses + ", " +
                 missingPhrase(decision) +
                 ": cannot tell which flavour it needs: most likely built in libstdc++'s debug "
                 "mode (-D_GLIBCXX_DEBUG), which no flavour serves, but not sure: its debug-mode "
                 "units need not be the ones that call the library, and no DWARF shows the "
                 "layout of those that do";
        case Decision::Unknown::processNotSeen:
          return path + ": " + kind + uses +
                 ", but the libraries its process loads were not all looked at (see \"not "
                 "seen\"): cannot tell which flavour it needs";
        case Decision::Unknown::dataNotSearched:
          return path + ": " + kind + "uses none of the library's names, but " +
                 std::to_string(caller.runtimeLoading.bytesNotSearched >> 20) +
                 " MiB of its loaded data lie beyond the " +
                 std::to_string(maximumDataBytes >> 20) +
                 " MiB searched for the library's soname and names: cannot tell whether it "
                 "loads the library at run time";
      }
      if (caller.usedNames.empty() && caller.usedNamesLeftOut == 0 &&
          caller.usedNamesTooLong == 0) {
        return path + ": " + kind + "holds SambaArray (" + holdingOf(caller) +
               ") but calls none of the library's members" + because +
               ": cannot tell which flavour it needs" + likelyPhrase(caller, decision);
      }
      return path + ": " + kind + "no string ABI shown" +
             (decision.likely == StringAbi::neutral ? "" : " for the code that calls the library") +
             because + ", " + uses + ", " + missingPhrase(decision) +
             ": cannot tell which flavour it needs" + likelyPhrase(caller, decision);
    case Verdict::ownCopy:  // worded where copies are compared
    case Verdict::unreadable:
      break;
  }
  return path + ": " + std::string(infoOf(decision.verdict).keyword);
}

void write(std::FILE* stream, const std::string& text, int& writeError) {
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() && writeError == 0) {
    writeError = errno != 0 ? errno : EIO;
  }
}

// The length of the UTF-8 sequence that starts at `at`, and its code point;
// 0 if the bytes there are not one.
std::size_t utf8Sequence(std::string_view bytes, std::size_t at, std::uint32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    codePoint = lead & 0x1fU;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    codePoint = lead & 0x0fU;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    codePoint = lead & 0x07U;
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  for (std::size_t index = 1; index < length; ++index) {
    const auto next = static_cast<unsigned char>(bytes[at + index]);
    if ((next & 0xc0U) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3fU);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
  constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < smallest[length] || codePoint > 0x10ffff ||
      (codePoint >= 0xd800 && codePoint <= 0xdfff)) {
    return 0;
  }
  return length;
}

// The controls that reorder what a terminal shows (the marks U+061C,
// U+200E and U+200F, the embeddings and overrides U+202A-U+202E, the
// isolates U+2066-U+2069): a name could make its line read otherwise.
bool isBidirectionalControl(std::uint32_t codePoint) {
  return codePoint == 0x061c || codePoint == 0x200e || codePoint == 0x200f ||
         (codePoint >= 0x202a && codePoint <= 0x202e) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

}  // namespace

std::string escaped(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  const auto hex = [&](unsigned char byte) {
    text += "\\x";
    appendHex(text, byte);
  };
  for (std::size_t index = 0; index < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[index]);
    std::uint32_t codePoint = 0;
    const std::size_t length = byte >= 0x80 ? utf8Sequence(bytes, index, codePoint) : 0;
    if (length > 0) {
      // A C1 control or a bidirectional control in UTF-8 is escaped byte by
      // byte; any other character is kept whole.
      const bool control = codePoint <= 0x9f || isBidirectionalControl(codePoint);
      for (std::size_t part = 0; part < length; ++part) {
        const auto each = static_cast<unsigned char>(bytes[index + part]);
        if (control) {
          hex(each);
        } else {
          text += static_cast<char>(each);
        }
      }
      index += length;
      continue;
    }
    // Every byte of 0x80 and above left here is no part of a UTF-8
    // character: raw, it would make the line invalid UTF-8.
    if (byte < 0x20 || byte >= 0x7f) {
      hex(byte);
    } else if (byte == '\\') {
      text += "\\\\";
    } else {
      text += static_cast<char>(byte);
    }
    ++index;
  }
  return text;
}

void Output::line(std::string_view text) {
  errno = 0;
  write(stdout, escaped(text) + "\n", writeError_);
}

void Output::error(std::string_view text) {
  // So that the message follows the lines before it.
  errno = 0;
  if (std::fflush(stdout) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  int ignored = 0;
  write(stderr, "orvandel-compat: " + escaped(text) + "\n", ignored);
}

bool Output::finish() {
  errno = 0;
  if (std::fflush(stdout) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  if (writeError_ == 0 && std::ferror(stdout) != 0) writeError_ = EIO;
  if (writeError_ == 0) return true;
  error(std::string("write error on standard output: ") + std::strerror(writeError_));
  return false;
}

void printLibrary(Output& out, const std::string& path, const LibraryFacts& library) {
  std::string flavour = library.mixedFlavour ? "a mix of both flavours"
                        : library.flavour == StringAbi::neutral
                            ? "neither flavour (no string-bearing names)"
                            : std::string("the ") + nameOf(library.flavour) + " flavour";
  out.line("library " + path + ": " + describe(library.kind) + ", " + flavour + " (" +
           std::to_string(library.exports.size()) + " names)");
}

void printCaller(Output& out, const std::string& path, const CallerFacts& caller,
                 const LibraryFacts& library, const Decision& decision,
                 const std::string& debugRoot, bool porcelain) {
  if (porcelain) {
    out.line(std::string(infoOf(decision.verdict).keyword) + " " + path);
    return;
  }
  out.line(verdictLine(path, caller, library, decision));
  const std::size_t listed = std::min(decision.missing.size(), maximumListedNames);
  for (std::size_t index = 0; index < listed; ++index) {
    out.line("    " + cut(shown(decision.missing[index])));
  }
  const std::size_t unlisted = decision.missing.size() - listed + decision.missingTooLong;
  if (unlisted > 0) {
    out.line("    and " + std::to_string(unlisted) + " more" +
             (decision.missingTooLong > 0
                  ? " (" + std::to_string(decision.missingTooLong) + " longer than " +
                        std::to_string(maximumNameLength) + " bytes)"
                  : std::string()));
  }
  if (decision.verdict != Verdict::cannotTell) return;
  if (decision.unknown == Decision::Unknown::ltoSlim) {
    out.line(
        "    to find out: check the program or library it is linked into, or build it with "
        "-ffat-lto-objects");
    return;
  }
  if (decision.unknown == Decision::Unknown::dataNotSearched ||
      decision.unknown == Decision::Unknown::processNotSeen) {
    return;
  }
  const std::string others = marksOf(caller.otherNames, true);
  out.line("    looked at: " + plural(caller.symbols, "symbol name") + " (" +
           (others.empty() ? std::string("none shows a std::string of either ABI")
            : caller.otherNames.legacy > 0 && caller.otherNames.cxx11 > 0
                ? "both string ABIs: " + others
                : "other names: " + others) +
           "); " + dwarfPhrase(caller));
  for (const auto& compiler : caller.compilers) {
    out.line("    compiled by (.comment): " + compiler + olderGccNote(compiler));
  }
  if (decision.unknown == Decision::Unknown::debugModeNames) {
    out.line(
        "    to find out: ask who built it whether its parts were compiled with "
        "-D_GLIBCXX_DEBUG (none that uses SambaArray may be), or install its debug symbols "
        "and run this again: the DWARF of the units that call the library shows their layout");
    return;
  }
  if (decision.doubt == Doubt::dwarfNotCovering || decision.doubt == Doubt::holdsOnly ||
      decision.doubt == Doubt::unmarkedCalls) {
    out.line(
        "    to find out: ask who built it which std::string each of its parts was compiled "
        "with, or build the parts that use SambaArray with -g: g++ 5 or later compiles the "
        "C++11 one unless told -D_GLIBCXX_USE_CXX11_ABI=0");
    return;
  }
  out.line(
      "    to find out: install its debug symbols (the -dbgsym package, found by build-id under " +
      debugRoot +
      "/.build-id) and run this again, or ask who built it which std::string it "
      "used: g++ 5 or later compiles the C++11 one unless told -D_GLIBCXX_USE_CXX11_ABI=0");
}

void printUnreadable(Output& out, const std::string& path, std::string_view problem,
                     bool porcelain) {
  if (porcelain) out.line(std::string(infoOf(Verdict::unreadable).keyword) + " " + path);
  out.error(path + ": " + std::string(problem));
}

std::vector<std::string> helpText(const std::string& defaultLibrary) {
  std::vector<std::string> lines = {
      "usage: orvandel-compat [OPTION]... CALLER|DIRECTORY...",
      "",
      "Tells whether libOrvandel.so.0 serves programs that are already built, and",
      "which of its two flavours they need. For each CALLER (an ELF program, shared",
      "object, object file or separate debug file) it reads the names the caller",
      "leaves for the library to define, the std::string every name in it shows",
      "(g++'s legacy copy-on-write one or the C++11 one, read from the mangled",
      "names, never demangled), the libraries it needs (DT_NEEDED), and the size",
      "of SambaArray in its DWARF or in its debug file found by build-id. The",
      "compiler named in .comment is shown as context only. It prints one line per",
      "caller; the names the library lacks follow on indented lines.",
      "",
      "A program that holds the library's soname or names as texts in its loaded",
      "data (as dlopen and dlsym take them) loads it at run time: its DWARF decides.",
      "",
      "For a DIRECTORY it checks every ELF file below it that uses the library (its",
      "names, DT_NEEDED, or texts), without following symbolic links or entering",
      "other file systems, skips core dumps, and says how many it found. A link to a",
      "file outside the tree is checked by its name; what it did not search (another",
      "file system, a link to a directory outside the tree) it names, with",
      "--porcelain as \"not-searched PATH\"; such a line makes the exit status at",
      "least 3.",
      "",
      "Each caller is checked against the libOrvandel.so.0 installed for its own",
      "machine, as Debian installs it, found from where this command is:",
      "  " + defaultLibrary,
      "(TRIPLET: i386-linux-gnu, x86_64-linux-gnu, ...), else the one in the library",
      "directory this command was built for, or beside it, if that is for the",
      "caller's machine. With none installed for the caller's machine it says so,",
      "and answers from both flavours' names, built into this command: needs-legacy",
      "or needs-c++11 then names the package to install.",
      "",
      "A program is judged as the process the loader builds for it, found by ld.so's",
      "rules without running it (DT_NEEDED, DT_RPATH, DT_RUNPATH, $ORIGIN, $LIB,",
      "$PLATFORM, /etc/ld.so.cache, the default directories): against the",
      "libOrvandel.so.0 its own search reaches first, and with every file of it that",
      "calls or defines the library's members. The library checked against stands",
      "for the system's copy. Not seen: LD_LIBRARY_PATH, LD_PRELOAD,",
      "/etc/ld.so.preload, dlopen, hwcap subdirectories.",
      "",
      "Options:",
      "  --library=LIB, --library LIB",
      "                   check every caller against LIB instead",
      "  --debug-dir=DIR, --debug-dir DIR",
      "                   where debug files are found by build-id",
      "                   (DIR/.build-id/xx/yyyy.debug); by default /usr/lib/debug",
      "  --porcelain      print only one line per caller: VERDICT, a space, the file",
      "  -h, --help       print this text",
      "  --version        print the version",
      "  --               the arguments that follow are files, even if they start",
      "                   with -",
      "",
      "Verdicts (the keyword of --porcelain, and each one's exit status):",
  };
  // Each meaning wrapped to 80 columns, under its keyword and status.
  constexpr std::size_t indent = 21;
  constexpr std::size_t width = 80;
  for (const auto& info : verdicts()) {
    std::string line = "  " + std::string(info.keyword);
    line.resize(indent - 3, ' ');
    line += std::to_string(info.status) + "  ";
    std::string_view words = info.meaning;
    while (!words.empty()) {
      const auto end = std::min(words.find(' '), words.size());
      if (line.size() > indent && line.size() + 1 + end > width) {
        lines.push_back(line);
        line = std::string(indent, ' ');
      } else if (line.size() > indent) {
        line += ' ';
      }
      line += words.substr(0, end);
      words.remove_prefix(std::min(end + 1, words.size()));
    }
    lines.push_back(line);
  }
  lines.insert(
      lines.end(),
      {"", "Exit status: 2 if a file could not be read (or on a usage error or a write",
       "error), else 1 if a caller is not served, else 3 if for one it cannot tell,", "else 0.", "",
       "Memory is bounded per file: tables of at most 64 MiB and debug sections of at",
       "most 256 MiB are read, never a whole file, and at most 256 MiB of loaded data",
       "searched; at most 32 names the library lacks are listed, each cut to 200",
       "bytes. DWARF is read by a child process under a memory and time limit: a",
       "file whose DWARF it cannot read gets cannot-tell, and a sweep goes on. Where",
       "it can be wrong: CAVEATS in orvandel-compat(1). Package: liborvandel-tools."});
  return lines;
}
