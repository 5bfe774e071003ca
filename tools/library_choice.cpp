// Finding each caller's runtime, and the answer where none is installed.

#include "library_choice.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "caller_facts.h"
#include "known_libraries.h"
#include "text.h"

namespace {

std::string joined(const std::vector<std::string>& paths) {
  std::string text;
  for (const auto& path : paths) text += (text.empty() ? "" : ", ") + path;
  return text;
}

}  // namespace

LibraryChoice::LibraryChoice(Output& out, bool porcelain, std::string commandDirectory,
                             std::string libraryDirectory)
    : out_(out),
      porcelain_(porcelain),
      commandDirectory_(std::move(commandDirectory)),
      libraryDirectory_(std::move(libraryDirectory)) {}

LibraryChoice::LibraryChoice(Output& out, bool porcelain, LibraryFacts only)
    : out_(out), porcelain_(porcelain), only_(std::make_unique<LibraryFacts>(std::move(only))) {}

std::vector<std::string> LibraryChoice::candidatesFor(const ElfKind& kind) const {
  const std::filesystem::path directory = commandDirectory_;
  std::vector<std::string> candidates;
  const auto add = [&](const std::filesystem::path& path) {
    const std::string normal = path.lexically_normal().string();
    for (const auto& each : candidates) {
      if (each == normal) return;
    }
    candidates.push_back(normal);
  };
  for (const auto& architecture : debianArchitecturesOf(kind)) {
    add(directory / ".." / "lib" / std::string(architecture.triplet) / libraryFile);
  }
  add(directory / libraryDirectory_ / libraryFile);
  add(directory / libraryFile);
  return candidates;
}

const LibraryFacts* LibraryChoice::installed(const std::string& path) {
  const auto known = read_.find(path);
  if (known != read_.end()) return &known->second;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return nullptr;
  LibraryFacts library;
  try {
    library = withFlavour(readLibrary(path));
  } catch (const std::exception& problem) {
    throw ElfError("not checked: library " + path + ": " + problem.what());
  }
  return &read_.emplace(path, std::move(library)).first->second;
}

const LibraryFacts& LibraryChoice::forCaller(const CallerFacts& caller, bool announce) {
  if (only_) return *only_;
  const auto candidates = candidatesFor(caller.kind);
  const std::size_t ownMachine = debianArchitecturesOf(caller.kind).size();
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    // The multiarch directory is the caller's machine's; the others may
    // hold a library for another machine, which is no runtime for it.
    const LibraryFacts* library = installed(candidates[index]);
    if (library != nullptr && (index < ownMachine || library->kind.sameTarget(caller.kind))) {
      if (announce && !porcelain_ && announced_.insert(candidates[index]).second) {
        printLibrary(out_, candidates[index], *library);
      }
      return *library;
    }
  }
  const std::string machine = describeTarget(caller.kind);
  // Said once per machine; the built-in names are no path, so the key is
  // the machine's own.
  if (announce && !porcelain_ && announced_.insert("built-in names for " + machine).second) {
    out_.line("no " + std::string(libraryFile) + " installed for " + machine + " (looked for " +
              joined(candidates) +
              "): answering from the names each flavour exports, built into this command");
  }
  const auto known = builtIn_.find(machine);
  if (known != builtIn_.end()) return known->second;
  return builtIn_.emplace(machine, knownLibrary(StringAbi::legacy, caller.kind)).first->second;
}

Decision decideAgainst(const CallerFacts& caller, const LibraryFacts& library) {
  if (!library.builtIn) return decide(caller, library);
  Decision decision = decide(caller, library);
  // Against the legacy names a C++11 caller is told it needs C++11; which
  // names it lacks, if any, is a matter of that flavour's names.
  if (decision.abi == StringAbi::cxx11) {
    decision = decide(caller, knownLibrary(StringAbi::cxx11, caller.kind));
  }
  if (decision.verdict == Verdict::served) {
    decision.verdict =
        decision.abi == StringAbi::legacy ? Verdict::needsLegacy : Verdict::needsCxx11;
  }
  // Of a caller of no one string ABI, what neither flavour exports.
  if (decision.abi == StringAbi::neutral) {
    const LibraryFacts cxx11 = knownLibrary(StringAbi::cxx11, caller.kind);
    auto& missing = decision.missing;
    missing.erase(
        std::remove_if(missing.begin(), missing.end(),
                       [&](const std::string& name) { return cxx11.exports.count(name) > 0; }),
        missing.end());
  }
  return decision;
}
