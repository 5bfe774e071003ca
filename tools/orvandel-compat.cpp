// orvandel-compat: tells whether a libOrvandel.so.0 serves programs that are
// already built, and which flavour of it they need. It reads the facts
// (caller_facts.h), decides from them alone (verdict.h) and prints through
// one escaping writer (report.h); checker.h checks each file and directory
// given. This file holds the command line.

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checker.h"
#include "library_choice.h"
#include "report.h"
#include "text.h"
#include "verdict.h"

// Where the library is installed, relative to where this command is; the
// build computes it from the install directories, and gives the version.
#ifndef ORVANDEL_LIBDIR_FROM_BINDIR
#define ORVANDEL_LIBDIR_FROM_BINDIR "../lib"
#endif
#ifndef ORVANDEL_VERSION
#define ORVANDEL_VERSION "unknown"
#endif

namespace {

constexpr int usageStatus = 2;

// The directory this command is in, symbolic links resolved: each caller's
// runtime is found from there.
std::string commandDirectory() {
  std::error_code error;
  const auto command = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw ElfError("cannot tell where this command is (/proc/self/exe: " + error.message() +
                   "): name the library with --library");
  }
  return command.parent_path().string();
}

// Where a program's load tree is searched (the cache, the default
// directories, absolute search paths): the root the runtime is found under,
// ROOT for ROOT/usr/bin/orvandel-compat, so that an unpacked tree answers
// as the system it will be; "/" with --library, and for a command elsewhere
// (a build tree).
std::string loadRoot(const Options& options) {
  if (options.library) return "/";
  std::string directory;
  try {
    directory = commandDirectory();
  } catch (const ElfError&) {
    return "/";
  }
  constexpr std::string_view installed = "/usr/bin";
  if (directory.size() <= installed.size() ||
      directory.compare(directory.size() - installed.size(), installed.size(), installed) != 0) {
    return "/";
  }
  return directory.substr(0, directory.size() - installed.size());
}

int usageError(Output& out, const std::string& problem) {
  out.error(problem);
  out.error("usage: orvandel-compat [OPTION]... CALLER|DIRECTORY... (see --help)");
  return usageStatus;
}

// The value of an option given as --name=VALUE or --name VALUE.
std::optional<std::string> optionValue(const std::string& name, int argc, char** argv, int& index) {
  const std::string argument = argv[index];
  if (argument == name) {
    if (index + 1 == argc) return std::nullopt;
    return std::string(argv[++index]);
  }
  return argument.substr(name.size() + 1);
}

bool isOption(const std::string& argument, const std::string& name) {
  return argument == name || argument.rfind(name + "=", 0) == 0;
}

void printHelp(Output& out) {
  std::string library = "../lib/TRIPLET/" + std::string(libraryFile);
  try {
    library = (std::filesystem::path(commandDirectory()) / library).lexically_normal().string();
  } catch (const ElfError&) {
    library += " from this command's directory";
  }
  for (const auto& line : helpText(library)) out.line(line);
}

// The options, into `options`; a status to exit with at once after --help,
// --version or a usage error.
std::optional<int> parseArguments(int argc, char** argv, Output& out, Options& options) {
  bool optionsEnded = false;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options.operands.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      printHelp(out);
      return 0;
    } else if (argument == "--version") {
      out.line("orvandel-compat (libOrvandel) " ORVANDEL_VERSION);
      return 0;
    } else if (argument == "--porcelain") {
      options.porcelain = true;
    } else if (isOption(argument, "--library") || isOption(argument, "--debug-dir")) {
      const std::string name = argument.substr(0, argument.find('='));
      const bool isLibrary = name == "--library";
      const auto value = optionValue(name, argc, argv, index);
      if (!value || value->empty()) {
        return usageError(out, name + (isLibrary ? " needs a file" : " needs a directory"));
      }
      if (isLibrary) {
        options.library = *value;
      } else {
        options.debugRoot = *value;
      }
    } else {
      return usageError(out, "unknown option " + argument);
    }
  }
  return std::nullopt;
}

int run(int argc, char** argv, Output& out) {
  Options options;
  if (const auto status = parseArguments(argc, argv, out, options)) return *status;
  if (options.operands.empty()) return usageError(out, "no CALLER given");

  std::unique_ptr<LibraryChoice> libraries;
  if (options.library) {
    LibraryFacts library;
    try {
      library = withFlavour(readLibrary(*options.library));
    } catch (const std::exception& error) {
      out.error("library " + *options.library + ": " + error.what());
      return usageStatus;
    }
    if (!options.porcelain) printLibrary(out, *options.library, library);
    libraries = std::make_unique<LibraryChoice>(out, options.porcelain, std::move(library));
  } else {
    try {
      libraries = std::make_unique<LibraryChoice>(out, options.porcelain, commandDirectory(),
                                                  ORVANDEL_LIBDIR_FROM_BINDIR);
    } catch (const ElfError& error) {
      out.error(error.what());
      return usageStatus;
    }
  }

  Checker checker(out, options, *libraries, loadRoot(options));
  for (const auto& operand : options.operands) checker.checkOperand(operand);
  return checker.status();
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe is a write error like a full disk: said, and exit 2.
  Output out;
  if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) out.error("cannot ignore SIGPIPE");
  int status = usageStatus;
  try {
    status = run(argc, argv, out);
  } catch (const std::exception& error) {
    out.error(error.what());
  }
  return out.finish() ? status : usageStatus;
}
