// Sweeping a directory for the files that use or need the library: each
// ELF file that may use a library is read as a caller, through the file
// the walk opened, and shown if it uses or needs this one.

#include <elf.h>
#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <string>

#include "checker.h"
#include "text.h"
#include "tree_walk.h"

struct Checker::Sweep {
  std::string root;  // the directory given, resolved: where links may point
  std::size_t elfFiles = 0;
  std::size_t callers = 0;
  std::size_t needing = 0;     // of the callers, those with libOrvandel.so.0 in DT_NEEDED
  std::size_t notCallers = 0;  // core dumps and other ELF files that use no library
  std::size_t links = 0;       // not followed
  std::size_t notSearched = 0;
};

class Checker::SweepVisitor final : public TreeVisitor {
 public:
  SweepVisitor(Checker& checker, Sweep& sweep) : checker_(checker), sweep_(sweep) {}
  void file(const OpenFile& file, const std::string& path) override {
    checker_.checkIfCaller(file, path, sweep_);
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

namespace {

std::string plural(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

// Depth first, in name order, on the file system of the root only, never
// into a directory through a symbolic link: so no loop, and no other
// machine's disk. Each entry is opened relative to its directory, never
// through a link, so a tree changed during the sweep cannot lead it out.
void Checker::checkDirectory(const std::string& root) {
  Sweep sweep;
  std::error_code error;
  sweep.root = std::filesystem::canonical(root, error).string();
  if (error) sweep.root = root;
  SweepVisitor visitor(*this, sweep);
  walkTree(root, visitor);
  if (!options_.porcelain) printSummary(root, sweep);
}

// A part of the tree that was not searched: its own porcelain line, and
// the exit status of a caller that cannot be told, since one may be there.
void Checker::notSearched(const std::string& path, const std::string& why, Sweep& sweep) {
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
void Checker::checkLink(const std::string& path, Sweep& sweep) {
  std::error_code error;
  const auto target = std::filesystem::canonical(path, error);
  const std::string resolved = target.string();
  struct stat status {};
  const bool outside = !error && sweep.root != "/" && resolved != sweep.root &&
                       !startsWith(resolved, sweep.root + "/") &&
                       ::stat(resolved.c_str(), &status) == 0;
  if (outside && S_ISREG(status.st_mode)) {
    try {
      const OpenFile file(path);
      checkIfCaller(file, path, sweep);
    } catch (const std::exception& problem) {
      unreadable(path, problem.what());
    }
  } else if (outside && S_ISDIR(status.st_mode)) {
    notSearched(path, "a symbolic link to " + resolved + ", outside " + sweep.root, sweep);
  } else {
    ++sweep.links;  // into the tree, searched there; dangling; or no file
  }
}

// Every ELF file that may use a library is read as a caller, and shown
// if it uses or needs this one: a plugin linked without -lOrvandel names
// it nowhere in DT_NEEDED.
void Checker::checkIfCaller(const OpenFile& file, const std::string& path, Sweep& sweep) {
  try {
    const auto type = elfType(file);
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
  if (checkCaller(file, path, true, &needed)) {
    ++sweep.callers;
    sweep.needing += needed ? 1 : 0;
  }
}

void Checker::printSummary(const std::string& root, const Sweep& sweep) {
  std::string summary = root + ": " + plural(sweep.elfFiles, "ELF file") + " below it, " +
                        std::to_string(sweep.callers) +
                        (sweep.callers == 1 ? " uses or needs" : " use or need") +
                        " the library (" + std::to_string(sweep.needing) + " with " +
                        std::string(libraryFile) + " in DT_NEEDED)";
  if (sweep.notCallers > 0) {
    summary += "; " + std::to_string(sweep.notCallers) +
               " that cannot use a library (core dumps and the like) skipped";
  }
  if (sweep.links > 0) summary += "; " + plural(sweep.links, "symbolic link") + " not followed";
  if (sweep.notSearched > 0) {
    summary += "; " + std::to_string(sweep.notSearched) + " not searched";
  }
  out_.line(summary);
}
