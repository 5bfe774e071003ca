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
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "caller_facts.h"
#include "library_choice.h"
#include "load_tree.h"
#include "report.h"
#include "text.h"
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

constexpr int usageStatus = 2;

struct Options {
  std::optional<std::string> library;
  std::string debugRoot = "/usr/lib/debug";
  bool porcelain = false;
  std::vector<std::string> operands;
};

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

class Checker {
 public:
  Checker(Output& out, const Options& options, LibraryChoice& libraries, std::string loadRoot)
      : out_(out), options_(options), libraries_(libraries) {
    loadRules_.root = std::move(loadRoot);
  }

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
      if (needed != nullptr) *needed = caller.needsLibrary;
      const Copy system = systemCopy(caller);
      // A program is judged as the process the loader builds for it.
      std::optional<Process> process;
      if (caller.kind.hasInterpreter && !caller.kind.debugFile) {
        process = processOf(path, system, caller.kind);
      }
      const Copy* binding = process && process->binding ? &*process->binding : &system;
      Decision decision = decideAgainst(caller, binding->facts);
      // LD_LIBRARY_PATH comes before DT_RUNPATH: a copy found through it
      // may give way to the system's, so both must serve it.
      if (binding != &system && binding->isLibrary && binding->found.rfind("DT_RUNPATH", 0) == 0) {
        const Decision withSystem = decideAgainst(caller, system.facts);
        const int status = infoOf(decision.verdict).status;
        const int systemStatus = infoOf(withSystem.verdict).status;
        if (combinedStatus(status, systemStatus) != status) {
          decision = withSystem;
          binding = &system;
        }
      }
      // Past the load tree's bounds, a file not looked at may bind the
      // program's calls or call the library itself: no exit 0.
      if (process && process->tree.bounded && infoOf(decision.verdict).status == 0) {
        decision.verdict = Verdict::cannotTell;
        decision.unknown = Decision::Unknown::processNotSeen;
      }
      if (onlyUsers && decision.verdict == Verdict::unused && !caller.needsLibrary &&
          !(process && process->matters())) {
        return false;
      }
      libraries_.forCaller(caller, true);  // says which library, before its first caller
      printCaller(out_, path, caller, binding->facts, decision, options_.debugRoot,
                  options_.porcelain);
      note(infoOf(decision.verdict).status);
      if (!options_.porcelain && process && process->binding) {
        out_.line("    judged against " + process->binding->path + " (" + process->binding->found +
                  "): the copy of the library its own search reaches first" +
                  (binding == &system
                       ? ", and " + system.path + ", which LD_LIBRARY_PATH may put before it"
                       : ", not " + system.path));
      }
      if (process && !options_.porcelain) {
        printNotSeen(process->tree.notSeen);
      }
      if (process) checkProcess(path, *process, *binding);
      if (!process && caller.definesLibraryNames && !isLibraryItself(path)) {
        checkOwnCopy(path, system, "");
      }
    } catch (const std::exception& error) {  // ElfError, or no memory
      unreadable(path, error.what());
    }
    return true;
  }

  // A copy of the library's members: libOrvandel.so.0, or a file that
  // defines them itself.
  struct Copy {
    std::string path;
    std::string found;  // how the loader finds it
    LibraryFacts facts;
    bool isLibrary = false;  // a libOrvandel.so.0, not a file with a copy of its members
  };

  struct Process {
    LoadTree tree;
    // The copy the program's calls bind to: the first breadth-first that
    // defines the members, where it is not the system's libOrvandel.so.0.
    std::optional<Copy> binding;
    std::vector<std::size_t> callers;  // objects other than the program that call them
    std::vector<Copy> otherCopies;     // other files that define them
    [[nodiscard]] bool matters() const {
      return binding.has_value() || !callers.empty() || !otherCopies.empty();
    }
  };

  // The library the caller is checked against stands for the system's copy.
  Copy systemCopy(const CallerFacts& caller) {
    return Copy{options_.library ? *options_.library : "the runtime installed for its machine",
                "the system's copy", libraries_.forCaller(caller, false), true};
  }

  // A libOrvandel.so.0 found where the system keeps its libraries is the
  // system's copy, which --library stands for.
  static bool foundBySystem(const LoadedObject& object) {
    return object.found == "ld.so.cache" || object.found.rfind("default directory", 0) == 0;
  }

  // What one loaded file is to the library, read once per sweep.
  struct ObjectFacts {
    bool calls = false;                // uses the library's names
    std::optional<LibraryFacts> copy;  // it defines them
  };

  const ObjectFacts& factsOf(const LoadedObject& object) {
    const auto key = std::make_pair(object.device, object.inode);
    const auto known = objectFacts_.find(key);
    if (known != objectFacts_.end()) return known->second;
    ObjectFacts facts;
    // A file of the process that cannot be read leaves the process unjudged.
    CallerFacts caller;
    try {
      caller = readCaller(object.path, options_.debugRoot);
    } catch (const ElfError& error) {
      throw ElfError("its process loads " + object.path + " (" + object.found +
                     "), which cannot be read: " + error.what());
    }
    facts.calls = !caller.usedNames.empty() || caller.usedNamesLeftOut > 0;
    if (caller.definesLibraryNames) {
      try {
        facts.copy = readLibrary(object.path);
      } catch (const ElfError&) {  // defines too few of them to be a copy
      }
    }
    return objectFacts_.emplace(key, std::move(facts)).first->second;
  }

  // Whether the file is the library named, or the runtime installed for
  // the program's machine.
  [[nodiscard]] bool isSystemCopy(const LoadedObject& object, const ElfKind& kind) const {
    const auto same = [&](const std::string& path) {
      struct stat status {};
      return ::stat(path.c_str(), &status) == 0 &&
             static_cast<std::uint64_t>(status.st_dev) == object.device &&
             static_cast<std::uint64_t>(status.st_ino) == object.inode;
    };
    if (options_.library) return same(*options_.library);
    const auto candidates = libraries_.candidatesFor(kind);
    return std::any_of(candidates.begin(), candidates.end(), same);
  }

  Process processOf(const std::string& program, const Copy& system, const ElfKind& kind) {
    Process process;
    process.tree = resolveLoadTree(program, loadRules_);
    for (std::size_t index = 1; index < process.tree.objects.size(); ++index) {
      const LoadedObject& object = process.tree.objects[index];
      const bool isLibrary = object.neededAs == libraryFile ||
                             (object.info.soname && *object.info.soname == libraryFile);
      if (isLibrary && (foundBySystem(object) || isSystemCopy(object, kind))) {
        if (!process.binding) {
          process.binding = system;
        } else {
          process.otherCopies.push_back(system);
        }
        continue;
      }
      const ObjectFacts& facts = factsOf(object);
      if (facts.copy) {
        Copy copy{object.path, object.found, *facts.copy, isLibrary};
        if (!process.binding) {
          process.binding = std::move(copy);
        } else {
          process.otherCopies.push_back(std::move(copy));
        }
      } else if (facts.calls) {
        process.callers.push_back(index);
      }
    }
    if (process.binding && process.binding->path == system.path) process.binding.reset();
    return process;
  }

  // Every other file of the process that calls or defines the members gets
  // its own line: the process is served only when each of them is.
  void checkProcess(const std::string& program, const Process& process, const Copy& binding) {
    for (const std::size_t index : process.callers) {
      const LoadedObject& object = process.tree.objects[index];
      const CallerFacts caller = readCaller(object.path, options_.debugRoot);
      if (caller.definesLibraryNames) continue;  // judged as a copy below
      const Decision decision = decideAgainst(caller, binding.facts);
      if (decision.verdict == Verdict::unused) continue;
      if (!options_.porcelain) {
        out_.line(program + ": its process loads " + object.path + " (" + object.found +
                  "), which uses the library:");
      }
      printCaller(out_, object.path, caller, binding.facts, decision, options_.debugRoot,
                  options_.porcelain);
      note(infoOf(decision.verdict).status);
    }
    for (const auto& copy : process.otherCopies) checkOwnCopy(copy.path, binding, program);
  }

  // What the search of the process left out, each once, the first few.
  void printNotSeen(const std::vector<std::string>& notSeen) {
    constexpr std::size_t shown = 8;
    std::set<std::string> distinct;
    for (const auto& unseen : notSeen) {
      if (distinct.insert(unseen).second && distinct.size() <= shown) {
        out_.line("    not seen: " + unseen);
      }
    }
    if (distinct.size() > shown) {
      out_.line("    not seen: and " + std::to_string(distinct.size() - shown) + " more");
    }
  }

  // A flavour of the library (its soname is the library's) is no copy.
  static bool isLibraryItself(const std::string& path) {
    try {
      const DynamicInfo info = readDynamicInfo(OpenFile(path));
      return info.soname && *info.soname == libraryFile;
    } catch (const ElfError&) {
      return false;
    }
  }

  // A file that defines the library's members itself is judged by its
  // copy's string ABI: beside a copy of the other one, the two interpose.
  void checkOwnCopy(const std::string& path, const Copy& against, const std::string& program) {
    // With no runtime installed, nothing is there for a copy to interpose with.
    if (against.facts.builtIn) return;
    LibraryFacts own;
    try {
      own = readLibrary(path);
    } catch (const ElfError&) {
      return;
    }
    const bool sameFlavour =
        !own.mixedFlavour && !against.facts.mixedFlavour && own.flavour == against.facts.flavour;
    const Verdict verdict = sameFlavour ? Verdict::served : Verdict::ownCopy;
    if (options_.porcelain) {
      out_.line(std::string(infoOf(verdict).keyword) + " " + path);
    } else {
      out_.line(path + ": defines the library's members itself (" +
                std::string(nameOf(own.flavour)) + " flavour, " +
                std::to_string(own.exports.size()) + " names)" +
                (program.empty() ? "" : ", in the process of " + program) + ", beside " +
                against.path + " of the " + nameOf(against.facts.flavour) + " flavour" +
                (sameFlavour ? ": served"
                             : ": the copies interpose: not served (no flavour serves both)"));
    }
    note(infoOf(verdict).status);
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
                          std::string(libraryFile) + " in DT_NEEDED)";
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
  LibraryChoice& libraries_;
  LoadRules loadRules_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, ObjectFacts> objectFacts_;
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
      library = readLibrary(*options.library);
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
