// orvandel-compat: tells whether a libOrvandel.so.0 serves programs that are
// already built, and which flavour of it they need, from the names they
// leave for the library to define. The --help text is the manual.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "elf_symbols.h"
#include "interface_names.h"

// Where the library is installed, relative to where this command is; the
// build computes it from the install directories.
#ifndef ORVANDEL_LIBDIR_FROM_BINDIR
#define ORVANDEL_LIBDIR_FROM_BINDIR "../lib"
#endif

namespace {

constexpr const char* libraryFile = "libOrvandel.so.0";

constexpr const char* usage = "usage: orvandel-compat [--library LIB] CALLER...\n";

constexpr const char* help =
    "\n"
    "Tells whether libOrvandel.so.0 serves programs that are already built,\n"
    "and which of its two flavours they need. For each CALLER (an ELF program,\n"
    "shared object or object file) it reads the dynamic symbols, picks the\n"
    "names of the library's interface that the caller leaves undefined\n"
    "(SambaArray's members and strip), and prints one line: the std::string\n"
    "ABI they were compiled with, how many of the library's names the caller\n"
    "uses, and whether LIB exports every one of them. The names LIB lacks\n"
    "follow, demangled, on indented lines.\n"
    "\n"
    "  legacy    compiled with g++ before 5, or with -D_GLIBCXX_USE_CXX11_ABI=0:\n"
    "            needs the legacy flavour (package liborvandel0-legacy)\n"
    "  C++11     compiled with g++'s default string since GCC 5: needs the\n"
    "            C++11 flavour (package liborvandel0)\n"
    "  no string ABI\n"
    "            uses only names common to both flavours: either serves it\n"
    "  mixes     linked from objects of both ABIs: no flavour serves it\n"
    "\n"
    "The first line names the library checked against, its machine and its\n"
    "flavour. A caller for another machine or class than LIB (an x86-64\n"
    "program against the i386 library) is reported as such: it cannot load\n"
    "LIB at all.\n"
    "\n"
    "Options:\n"
    "  --library LIB  the libOrvandel.so.0 to check against. By default the one\n"
    "                 installed with this command, " ORVANDEL_LIBDIR_FROM_BINDIR
    "/libOrvandel.so.0\n"
    "                 from this command's directory, or else the one in that\n"
    "                 directory itself (a build tree)\n"
    "  --help         print this text\n"
    "\n"
    "Exit status: 0 when LIB serves every CALLER (one that does not use the\n"
    "library needs nothing of it); 1 when it does not serve one: the caller\n"
    "needs the other flavour, uses a name LIB lacks, mixes both ABIs, or is\n"
    "for another machine; 2 when a file is missing, unreadable, not an ELF\n"
    "object or truncated, when LIB exports none of the library's names, and\n"
    "on a usage error.\n";

enum Status { served = 0, notServed = 1, badInput = 2 };

struct Library {
  std::string path;
  ElfKind kind;
  std::set<std::string> names;  // the interface names it defines
};

// The interface names among a file's symbols, defined or undefined ones.
std::set<std::string> interfaceNames(const ElfSymbols& file, bool defined) {
  std::set<std::string> names;
  for (const auto& symbol : file.symbols) {
    if (symbol.defined == defined && isInterfaceName(symbol.name)) names.insert(symbol.name);
  }
  return names;
}

// How many of the names are of each ABI.
struct AbiCount {
  std::size_t legacy = 0;
  std::size_t cxx11 = 0;

  explicit AbiCount(const std::set<std::string>& names) {
    for (const auto& name : names) {
      const auto abi = stringAbiOf(name);
      legacy += abi == StringAbi::legacy ? 1 : 0;
      cxx11 += abi == StringAbi::cxx11 ? 1 : 0;
    }
  }

  // The one ABI of the names, neutral if none or both.
  [[nodiscard]] StringAbi single() const {
    if (legacy > 0 && cxx11 == 0) return StringAbi::legacy;
    if (cxx11 > 0 && legacy == 0) return StringAbi::cxx11;
    return StringAbi::neutral;
  }
  [[nodiscard]] bool mixed() const { return legacy > 0 && cxx11 > 0; }
};

// "1 name", "9 names".
std::string countOf(std::size_t count, const std::string& kind) {
  return std::to_string(count) + " " + kind + (count == 1 ? " name" : " names");
}

std::string flavourOf(const Library& library) {
  const AbiCount count(library.names);
  if (count.mixed()) return "a mix of both flavours";
  if (count.single() == StringAbi::neutral) return "neither flavour (no string-bearing names)";
  return std::string("the ") + nameOf(count.single()) + " flavour";
}

// The installed library beside this command, or the build tree's.
std::string defaultLibrary() {
  std::error_code error;
  const auto command = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw ElfError("cannot tell where this command is (/proc/self/exe: " + error.message() +
                   "): name the library with --library");
  }
  const auto directory = command.parent_path();
  const std::filesystem::path candidates[] = {
      (directory / ORVANDEL_LIBDIR_FROM_BINDIR / libraryFile).lexically_normal(),
      directory / libraryFile};
  for (const auto& candidate : candidates) {
    if (std::filesystem::exists(candidate, error)) return candidate.string();
  }
  throw ElfError("no " + std::string(libraryFile) + " installed beside this command (looked for " +
                 candidates[0].string() + " and " + candidates[1].string() +
                 "): name one with --library");
}

Library readLibrary(const std::string& path) {
  const ElfSymbols file = readDynamicSymbols(readWholeFile(path));
  Library library{path, file.kind, interfaceNames(file, true)};
  if (library.names.empty()) {
    throw ElfError("exports none of libOrvandel's names: not a libOrvandel.so.0");
  }
  return library;
}

// One line for the caller (and the names LIB lacks on lines of their own).
Status report(const std::string& path, const Library& library) {
  const ElfSymbols caller = readDynamicSymbols(readWholeFile(path));
  const std::set<std::string> used = interfaceNames(caller, false);
  const AbiCount count(used);
  std::string abi = std::string(nameOf(count.single())) + " string ABI";
  if (count.mixed()) {
    abi = "mixes the legacy and C++11 string ABIs (" + countOf(count.legacy, "legacy") + ", " +
          countOf(count.cxx11, "C++11") + ")";
  } else if (count.single() == StringAbi::neutral) {
    abi = "no string ABI (only names common to both flavours)";
  }
  const std::string uses = "uses " + std::to_string(used.size()) + " of the library's names";

  if (!caller.kind.sameTarget(library.kind)) {
    std::cout << path << ": " << describe(caller.kind) << ", not " << describeTarget(library.kind)
              << " like the library: cannot load it";
    if (!used.empty()) std::cout << " (" << abi << ", " << uses << ")";
    std::cout << '\n';
    return notServed;
  }
  if (used.empty()) {
    std::cout << path << ": does not use the library (no SambaArray or strip names)\n";
    return served;
  }

  std::vector<std::string> missing;
  for (const auto& name : used) {
    if (library.names.count(name) == 0) missing.push_back(demangle(name));
  }
  std::sort(missing.begin(), missing.end());
  std::cout << path << ": " << abi << ", " << uses;
  if (missing.empty()) {
    std::cout << ", all exported: served";
    if (count.single() == StringAbi::neutral && !count.mixed()) {
      std::cout << " (either flavour serves it)";
    }
    std::cout << '\n';
    return served;
  }
  std::cout << ", " << missing.size() << " not exported: not served";
  const StringAbi flavour = AbiCount(library.names).single();
  if (count.mixed()) {
    std::cout << " (no flavour serves it)";
  } else if (count.single() != StringAbi::neutral && flavour != StringAbi::neutral &&
             count.single() != flavour) {
    std::cout << " (it needs the " << nameOf(count.single()) << " flavour)";
  }
  std::cout << '\n';
  for (const auto& name : missing) std::cout << "    " << name << '\n';
  return notServed;
}

int usageError(const std::string& problem) {
  std::cerr << "orvandel-compat: " << problem << '\n' << usage;
  return badInput;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> libraryPath;
  std::vector<std::string> callers;
  bool optionsEnded = false;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      callers.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      std::cout << usage << help;
      return served;
    } else if (argument == "--library") {
      if (++index == argc) return usageError("--library needs a file");
      libraryPath = argv[index];
    } else if (argument.rfind("--library=", 0) == 0) {
      libraryPath = argument.substr(std::string("--library=").size());
    } else {
      return usageError("unknown option " + argument);
    }
  }
  if (libraryPath && libraryPath->empty()) return usageError("--library needs a file");
  if (callers.empty()) return usageError("no CALLER given");

  Library library;
  try {
    if (!libraryPath) libraryPath = defaultLibrary();
  } catch (const ElfError& error) {
    std::cerr << "orvandel-compat: " << error.what() << '\n';
    return badInput;
  }
  try {
    library = readLibrary(*libraryPath);
  } catch (const std::exception& error) {
    std::cerr << "orvandel-compat: library " << *libraryPath << ": " << error.what() << '\n';
    return badInput;
  }
  std::cout << "library " << library.path << ": " << describe(library.kind) << ", "
            << flavourOf(library) << " (" << library.names.size() << " names)\n";

  int status = served;
  for (const auto& caller : callers) {
    try {
      status = std::max<int>(status, report(caller, library));
    } catch (const std::exception& error) {  // ElfError, or no memory for a large file
      std::cout.flush();
      std::cerr << "orvandel-compat: " << caller << ": " << error.what() << '\n';
      status = badInput;
    }
  }
  return status;
}
