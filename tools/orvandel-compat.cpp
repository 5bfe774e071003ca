// orvandel-compat: tells whether a libOrvandel.so.0 serves programs that are
// already built, and which flavour of it they need. It reads the facts
// (caller_facts.h), decides from them alone (verdict.h) and prints through
// one escaping writer (report.h).

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "caller_facts.h"
#include "report.h"
#include "tree_walk.h"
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

constexpr const char* libraryFile = "libOrvandel.so.0";
constexpr int usageStatus = 2;

struct Options {
  std::optional<std::string> library;
  std::string debugRoot = "/usr/lib/debug";
  bool porcelain = false;
  std::vector<std::string> operands;
};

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

class Checker {
 public:
  Checker(Output& out, const Options& options, const LibraryFacts& library)
      : out_(out), options_(options), library_(library) {}

  [[nodiscard]] int status() const { return status_; }

  void checkOperand(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      checkDirectory(path);
    } else {
      checkFile(path);
    }
  }

 private:
  void note(int status) { status_ = combinedStatus(status_, status); }

  void unreadable(const std::string& path, std::string_view problem) {
    printUnreadable(out_, path, problem, options_.porcelain);
    note(infoOf(Verdict::unreadable).status);
  }

  void checkFile(const std::string& path) { (void)checkFile(path, false); }

  // Prints the file's verdict, unless `onlyUsers` and it neither uses the
  // library nor needs it. Whether it printed one. A file the sweep opened
  // is read as opened, not by its path again.
  bool checkFile(const std::string& path, bool onlyUsers, bool* needed = nullptr,
                 const OpenFile* opened = nullptr) {
    try {
      const CallerFacts caller = opened != nullptr ? readCaller(*opened, path, options_.debugRoot)
                                                   : readCaller(path, options_.debugRoot);
      const Decision decision = decide(caller, library_);
      if (needed != nullptr) *needed = caller.needsLibrary;
      if (onlyUsers && decision.verdict == Verdict::unused && !caller.needsLibrary) return false;
      printCaller(out_, path, caller, library_, decision, options_.debugRoot, options_.porcelain);
      note(infoOf(decision.verdict).status);
    } catch (const std::exception& error) {  // ElfError, or no memory
      unreadable(path, error.what());
    }
    return true;
  }

  struct Sweep {
    std::string root;  // the directory given, resolved: where links may point
    std::size_t elfFiles = 0;
    std::size_t callers = 0;
    std::size_t needing = 0;     // of the callers, those with libOrvandel.so.0 in DT_NEEDED
    std::size_t notCallers = 0;  // core dumps and other ELF files that use no library
    std::size_t links = 0;       // not followed
    std::size_t notSearched = 0;
  };

  // A part of the tree that was not searched: its own porcelain line, and
  // the exit status of a caller that cannot be told, since one may be there.
  void notSearched(const std::string& path, const std::string& why, Sweep& sweep) {
    ++sweep.notSearched;
    if (options_.porcelain) {
      out_.line(std::string(notSearchedKeyword) + " " + path);
    } else {
      out_.line(path + ": " + why + ", not searched");
    }
    note(notSearchedStatus);
  }

  // A symbolic link is searched where it points, if that is in the tree. A
  // file outside it is checked by the link's name, as one file cannot lead
  // the sweep anywhere else; a directory outside it is named, not entered.
  void checkLink(const std::string& path, Sweep& sweep) {
    std::error_code error;
    const auto target = std::filesystem::canonical(path, error);
    const std::string resolved = target.string();
    struct stat status {};
    const bool outside = !error && sweep.root != "/" && resolved != sweep.root &&
                         resolved.rfind(sweep.root + "/", 0) != 0 &&
                         ::stat(resolved.c_str(), &status) == 0;
    if (outside && S_ISREG(status.st_mode)) {
      checkIfCaller(path, sweep);
    } else if (outside && S_ISDIR(status.st_mode)) {
      notSearched(path, "a symbolic link to " + resolved + ", outside " + sweep.root, sweep);
    } else {
      ++sweep.links;  // into the tree, searched there; dangling; or no file
    }
  }

  // Depth first, in name order, on the file system of the root only, never
  // into a directory through a symbolic link: so no loop, and no other
  // machine's disk. Each entry is opened relative to its directory, never
  // through a link, so a tree changed during the sweep cannot lead it out.
  void checkDirectory(const std::string& root) {
    Sweep sweep;
    std::error_code error;
    sweep.root = std::filesystem::canonical(root, error).string();
    if (error) sweep.root = root;
    SweepVisitor visitor(*this, sweep);
    walkTree(root, visitor);
    if (!options_.porcelain) printSummary(root, sweep);
  }

  class SweepVisitor final : public TreeVisitor {
   public:
    SweepVisitor(Checker& checker, Sweep& sweep) : checker_(checker), sweep_(sweep) {}
    void file(const OpenFile& file, const std::string& path) override {
      checker_.checkIfCaller(path, sweep_, &file);
    }
    void link(const std::string& path) override { checker_.checkLink(path, sweep_); }
    void notSearched(const std::string& path, const std::string& why) override {
      checker_.notSearched(path, why, sweep_);
    }
    void unreadable(const std::string& path, const std::string& problem) override {
      checker_.unreadable(path, problem);
    }

   private:
    Checker& checker_;
    Sweep& sweep_;
  };

  void printSummary(const std::string& root, const Sweep& sweep) {
    std::string summary = root + ": " + plural(sweep.elfFiles, "ELF file") + " below it, " +
                          std::to_string(sweep.callers) +
                          (sweep.callers == 1 ? " uses or needs" : " use or need") +
                          " the library (" + std::to_string(sweep.needing) + " with " +
                          libraryFile + " in DT_NEEDED)";
    if (sweep.notCallers > 0) {
      summary += "; " + std::to_string(sweep.notCallers) +
                 " that cannot use a library (core dumps and the like) skipped";
    }
    if (sweep.links > 0) {
      summary += "; " + plural(sweep.links, "symbolic link") + " not followed";
    }
    if (sweep.notSearched > 0) {
      summary += "; " + std::to_string(sweep.notSearched) + " not searched";
    }
    out_.line(summary);
  }

  static std::string plural(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
  }

  // Every ELF file that may use a library is read as a caller, and shown
  // if it uses or needs this one: a plugin linked without -lOrvandel names
  // it nowhere in DT_NEEDED.
  void checkIfCaller(const std::string& path, Sweep& sweep, const OpenFile* opened = nullptr) {
    try {
      const auto type = opened != nullptr ? elfType(*opened) : elfType(OpenFile(path));
      if (!type) return;
      ++sweep.elfFiles;
      if (*type != ET_EXEC && *type != ET_DYN && *type != ET_REL) {
        ++sweep.notCallers;
        return;
      }
    } catch (const std::exception& error) {
      unreadable(path, error.what());
      return;
    }
    bool needed = false;
    if (checkFile(path, true, &needed, opened)) {
      ++sweep.callers;
      sweep.needing += needed ? 1 : 0;
    }
  }

  Output& out_;
  const Options& options_;
  const LibraryFacts& library_;
  int status_ = 0;
};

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
  std::string library;
  try {
    library = defaultLibrary();
  } catch (const ElfError&) {
    library = std::string(ORVANDEL_LIBDIR_FROM_BINDIR) + "/" + libraryFile +
              " from this command's directory";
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

  LibraryFacts library;
  try {
    if (!options.library) options.library = defaultLibrary();
  } catch (const ElfError& error) {
    out.error(error.what());
    return usageStatus;
  }
  try {
    library = readLibrary(*options.library);
  } catch (const std::exception& error) {
    out.error("library " + *options.library + ": " + error.what());
    return usageStatus;
  }
  if (!options.porcelain) printLibrary(out, *options.library, library);

  Checker checker(out, options, library);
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
