// The wording of every verdict, and the one escaping writer.

#include "report.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "known_libraries.h"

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

std::string usesPhrase(const CallerFacts& caller) {
  return "uses " + std::to_string(caller.usedNames.size() + caller.usedNamesLeftOut) +
         " of the library's names";
}

std::string missingPhrase(const Decision& decision) {
  return decision.missing.empty() ? "all exported"
                                  : std::to_string(decision.missing.size()) + " not exported";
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
  const std::string uses = usesPhrase(caller);
  const std::string kind = caller.kind.debugFile ? "separate debug file, " : "";
  switch (decision.verdict) {
    case Verdict::otherMachine:
      return path + ": " + describe(caller.kind) + ", not " + describeTarget(library.kind) +
             " like the library: cannot load it" +
             (caller.usedNames.empty() ? "" : " (" + uses + ")");
    case Verdict::unused:
      return path + ": " + kind +
             (caller.needsLibrary ? "names libOrvandel.so.0 in DT_NEEDED but uses" : "uses") +
             " none of the library's names: either flavour serves it (a program that loads the "
             "library by name at run time, with dlopen, would not show that in its file)";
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
    case Verdict::needsLibstdcxx:
      return path + ": " + kind + "built against libc++" + because + ", " + uses +
             ": not served (no flavour serves it: it needs a build against libstdc++)";
    case Verdict::cannotTell:
      return path + ": " + kind + "no string ABI shown, " + uses + ", " + missingPhrase(decision) +
             ": cannot tell which flavour it needs";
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

}  // namespace

std::string escaped(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size());
  const auto hex = [&](unsigned char byte) {
    text += "\\x";
    text += digits[byte >> 4];
    text += digits[byte & 15];
  };
  for (std::size_t index = 0; index < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[index]);
    std::uint32_t codePoint = 0;
    const std::size_t length = byte >= 0x80 ? utf8Sequence(bytes, index, codePoint) : 0;
    if (length > 0) {
      // A C1 control in UTF-8 is escaped byte by byte; any other character
      // is kept whole, its continuation bytes (0x80-0xbf) included.
      for (std::size_t part = 0; part < length; ++part) {
        const auto each = static_cast<unsigned char>(bytes[index + part]);
        if (codePoint <= 0x9f) {
          hex(each);
        } else {
          text += static_cast<char>(each);
        }
      }
      index += length;
      continue;
    }
    if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte <= 0x9f)) {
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
  for (const auto& name : decision.missing) out.line("    " + shown(name));
  if (decision.verdict != Verdict::cannotTell) return;
  const std::string others = marksOf(caller.otherNames, true);
  out.line("    looked at: " + plural(caller.symbols, "symbol name") + " (" +
           (others.empty() ? std::string("none shows a std::string of either ABI")
                           : "both string ABIs: " + others) +
           "); " + dwarfPhrase(caller));
  for (const auto& compiler : caller.compilers) {
    out.line("    compiled by (.comment): " + compiler + olderGccNote(compiler));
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
      "For a DIRECTORY it checks every ELF file below it whose DT_NEEDED names",
      "libOrvandel.so.0, without following symbolic links or entering other file",
      "systems, and says how many it found.",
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
       "most 256 MiB are read, never a whole file. Where it can be wrong: CAVEATS in",
       "orvandel-compat(1). Package: liborvandel-tools."});
  return lines;
}
