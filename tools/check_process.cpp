// Judging a program as the process the loader builds for it: the copy of
// the library its calls bind to, the other files of the process that call
// the library, and the copies of its members that interpose.

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "checker.h"
#include "text.h"
#include "verdict_line.h"

namespace {

constexpr std::string_view systemFound = "the system's copy";

// A libOrvandel.so.0 found where the system keeps its libraries is the
// system's copy, which --library stands for.
bool foundBySystem(const LoadedObject& object) {
  return object.found == "ld.so.cache" || startsWith(object.found, "default directory");
}

}  // namespace

// The library the caller is checked against stands for the system's copy.
Checker::Copy Checker::systemCopy(const CallerFacts& caller) {
  return Copy{options_.library ? *options_.library : "the runtime installed for its machine",
              std::string(systemFound), libraries_.forCaller(caller, false), true};
}

// Each loaded file is read here once per run, by the path the load tree
// found it at, and its DWARF only where it calls the library: no other file
// of the process is judged as a caller.
const Checker::ObjectFacts& Checker::factsOf(const LoadedObject& object) {
  const auto key = std::make_pair(object.device, object.inode);
  const auto known = objectFacts_.find(key);
  if (known != objectFacts_.end()) return known->second;
  ObjectFacts facts;
  // A file of the process that cannot be read leaves the process unjudged.
  try {
    const OpenFile file(object.path);
    FileFacts read = readFacts(file);
    facts.calls = !read.caller.usedNames.empty() || read.caller.usedNamesLeftOut > 0;
    if (facts.calls && dwarfDecides(read.caller)) {
      readDwarf(file, object.path, options_.debugRoot, read);
    }
    // Defined only in its full symbol table, the names are no copy.
    if (read.caller.definesLibraryNames && !read.copy.exports.empty()) {
      facts.copy = withFlavour(std::move(read.copy));
    }
    facts.caller = std::move(read.caller);
  } catch (const ElfError& error) {
    throw ElfError("its process loads " + object.path + " (" + object.found +
                   "), which cannot be read: " + error.what());
  }
  return objectFacts_.emplace(key, std::move(facts)).first->second;
}

// Whether the file is the library named, or the runtime installed for
// the program's machine.
bool Checker::isSystemCopy(const LoadedObject& object, const ElfKind& kind) const {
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

Checker::Process Checker::processOf(const OpenFile& file, const std::string& program,
                                    const Copy& system, const ElfKind& kind) {
  Process process;
  process.tree = resolveLoadTree(file, program, loadRules_);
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
void Checker::checkProcess(const std::string& program, const Process& process,
                           const Copy& binding) {
  for (const std::size_t index : process.callers) {
    const LoadedObject& object = process.tree.objects[index];
    const CallerFacts& caller = factsOf(object).caller;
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
  for (const auto& copy : process.otherCopies) {
    // The runtime installed for the program's machine is judged as a copy
    // only where --library names its file.
    if (copy.found == systemFound && !options_.library) continue;
    checkOwnCopy(copy.path, copy.facts, binding, program);
  }
}

// What the search of the process left out, each once, the first few.
void Checker::printNotSeen(const std::vector<std::string>& notSeen) {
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

// A file that defines the library's members itself is judged by its
// copy's string ABI: beside a copy of the other one, the two interpose.
void Checker::checkOwnCopy(const std::string& path, const LibraryFacts& own, const Copy& against,
                           const std::string& program) {
  // With no runtime installed, nothing is there for a copy to interpose with.
  if (against.facts.builtIn) return;
  const Verdict verdict = verdictOfCopy(own, against.facts);
  if (options_.porcelain) {
    out_.line(std::string(infoOf(verdict).keyword) + " " + path);
  } else {
    out_.line(copyLine(path, own, against.path, against.facts, program, verdict));
  }
  note(infoOf(verdict).status);
}
