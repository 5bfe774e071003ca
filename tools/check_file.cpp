// Checking one file: read once, judged against the library that serves it,
// or, for a program, against the copy its process binds to.

#include <sys/stat.h>

#include <exception>
#include <string>

#include "checker.h"
#include "text.h"

Checker::Checker(Output& out, const Options& options, LibraryChoice& libraries,
                 std::string loadRoot)
    : out_(out), options_(options), libraries_(libraries) {
  loadRules_.root = std::move(loadRoot);
}

void Checker::checkOperand(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    checkDirectory(path);
  } else {
    checkFile(path);
  }
}

void Checker::note(int status) { status_ = combinedStatus(status_, status); }

void Checker::unreadable(const std::string& path, std::string_view problem) {
  printUnreadable(out_, path, problem, options_.porcelain);
  note(infoOf(Verdict::unreadable).status);
}

void Checker::checkFile(const std::string& path) {
  try {
    const OpenFile file(path);
    (void)checkCaller(file, path, false);
  } catch (const std::exception& error) {  // ElfError, or no memory
    unreadable(path, error.what());
  }
}

FileFacts Checker::readCaller(const OpenFile& file, const std::string& path) const {
  FileFacts facts = readFacts(file);
  if (dwarfDecides(facts.caller)) readDwarf(file, path, options_.debugRoot, facts);
  return facts;
}

// Prints the file's verdict, unless `onlyUsers` and it neither uses the
// library nor needs it. Whether it printed one.
bool Checker::checkCaller(const OpenFile& file, const std::string& path, bool onlyUsers,
                          bool* needed) {
  try {
    const FileFacts facts = readCaller(file, path);
    const CallerFacts& caller = facts.caller;
    if (needed != nullptr) *needed = caller.needsLibrary;
    const Copy system = systemCopy(caller);
    // A program is judged as the process the loader builds for it.
    std::optional<Process> process;
    if (caller.kind.hasInterpreter && !caller.kind.debugFile) {
      process = processOf(file, path, system, caller.kind);
    }
    const Copy* binding = process && process->binding ? &*process->binding : &system;
    Decision decision = decideAgainst(caller, binding->facts);
    // LD_LIBRARY_PATH comes before DT_RUNPATH: a copy found through it
    // may give way to the system's, so both must serve it.
    if (binding != &system && binding->isLibrary && startsWith(binding->found, "DT_RUNPATH")) {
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
    if (process && !options_.porcelain) printNotSeen(process->tree.notSeen);
    if (process) checkProcess(path, *process, *binding);
    // A file that exports none of the names it defines is no copy.
    if (!process && caller.definesLibraryNames && !facts.copy.exports.empty() &&
        !isLibraryItself(file)) {
      checkOwnCopy(path, withFlavour(facts.copy), system, "");
    }
  } catch (const std::exception& error) {  // ElfError, or no memory
    unreadable(path, error.what());
  }
  return true;
}

// A flavour of the library (its soname is the library's) is no copy.
bool Checker::isLibraryItself(const ByteSource& file) {
  try {
    const DynamicInfo info = readDynamicInfo(file);
    return info.soname && *info.soname == libraryFile;
  } catch (const ElfError&) {
    return false;
  }
}
