// Checking what the command is given: one file (check_file.cpp), a program
// as the process the loader builds for it (check_process.cpp), a directory
// swept for the files that use or need the library (check_directory.cpp).
// Each file is opened once, and every reader reads that open file.
//
//   Checker checker(out, options, libraries, "/");
//   checker.checkOperand("/usr/lib/provider");  // a line per file that uses the library
//   checker.status();                           // the worst of their exit statuses

#ifndef ORVANDEL_TOOLS_CHECKER_H
#define ORVANDEL_TOOLS_CHECKER_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "caller_facts.h"
#include "library_choice.h"
#include "load_tree.h"
#include "report.h"

struct Options {
  std::optional<std::string> library;
  std::string debugRoot = "/usr/lib/debug";
  bool porcelain = false;
  std::vector<std::string> operands;
};

class Checker {
 public:
  // `loadRoot` is the tree a program's load tree is searched in.
  Checker(Output& out, const Options& options, LibraryChoice& libraries, std::string loadRoot);

  [[nodiscard]] int status() const { return status_; }

  void checkOperand(const std::string& path);

 private:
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

  // What one loaded file is to the library, read once per run.
  struct ObjectFacts {
    CallerFacts caller;
    bool calls = false;                // uses the library's names
    std::optional<LibraryFacts> copy;  // it defines them
  };

  struct Sweep;
  class SweepVisitor;

  void note(int status);
  void unreadable(const std::string& path, std::string_view problem);

  // check_file.cpp
  void checkFile(const std::string& path);
  bool checkCaller(const OpenFile& file, const std::string& path, bool onlyUsers,
                   bool* needed = nullptr);
  [[nodiscard]] FileFacts readCaller(const OpenFile& file, const std::string& path) const;
  static bool isLibraryItself(const ByteSource& file);

  // check_process.cpp
  Copy systemCopy(const CallerFacts& caller);
  const ObjectFacts& factsOf(const LoadedObject& object);
  [[nodiscard]] bool isSystemCopy(const LoadedObject& object, const ElfKind& kind) const;
  Process processOf(const OpenFile& file, const std::string& program, const Copy& system,
                    const ElfKind& kind);
  void checkProcess(const std::string& program, const Process& process, const Copy& binding);
  void printNotSeen(const std::vector<std::string>& notSeen);
  void checkOwnCopy(const std::string& path, const LibraryFacts& own, const Copy& against,
                    const std::string& program);

  // check_directory.cpp
  void checkDirectory(const std::string& root);
  void checkLink(const std::string& path, Sweep& sweep);
  void checkIfCaller(const OpenFile& file, const std::string& path, Sweep& sweep);
  void notSearched(const std::string& path, const std::string& why, Sweep& sweep);
  void printSummary(const std::string& root, const Sweep& sweep);

  Output& out_;
  const Options& options_;
  LibraryChoice& libraries_;
  LoadRules loadRules_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, ObjectFacts> objectFacts_;
  int status_ = 0;
};

#endif  // ORVANDEL_TOOLS_CHECKER_H
