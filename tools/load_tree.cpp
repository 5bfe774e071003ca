// Finding what the loader loads, by ld.so's rules, from the files alone.

#include "load_tree.h"

#include "elf_dynamic.h"
#include "load_tree_paths.h"

#include <elf.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

// Longer than any path or name the loader takes.
constexpr std::size_t maximumDynamicString = 4096;

// A file that passed the checks of candidate(). Device and inode say which file it is whatever its
// path, so tryPath can tell that two names lead to one file.
struct Candidate {
  std::string path;
  DynamicInfo info;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// The file at `path`, if it is one the loader would take beside `program`.
std::optional<Candidate> candidate(const std::string& path, const DynamicInfo& program,
                                   std::vector<std::string>& notSeen) {
  // stat follows links, so the usual symlink from a soname to the real file passes. Testing for a
  // regular file before opening keeps directories and FIFOs from being opened.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  try {
    const OpenFile file(path);
    Candidate found{path, readDynamicInfo(file), static_cast<std::uint64_t>(status.st_dev),
                    static_cast<std::uint64_t>(status.st_ino)};
    // A file for another machine is passed over without a note, and the search goes on to the next
    // directory: a 64-bit library in /usr/lib does not end the search for a 32-bit program.
    if (!found.info.loadableBeside(program)) return std::nullopt;
    return found;
  } catch (const ElfError& error) {
    // The loader would stop at a damaged file of the right name; this
    // cannot tell how far it gets, so says so and looks on.
    notSeen.push_back(path + ": " + error.what());
    return std::nullopt;
  }
}

// Resolves one program into one tree. tree_.objects is both the result and the work queue, and
// origins_ runs beside it with the same indexes. The rules and the tree are held by reference and
// must outlive the resolver.
class Resolver {
 public:
  Resolver(const LoadRules& rules, LoadTree& tree) : rules_(rules), tree_(tree) {}

  void run(const OpenFile& file, const std::string& program) {
    LoadedObject main;
    main.path = program;
    main.info = readDynamicInfo(file);
    struct stat status {};
    // Asked of the open descriptor, not the path, so the identity is that of the file whose
    // dynamic segment was just read.
    if (::fstat(file.descriptor(), &status) == 0) {
      main.device = status.st_dev;
      main.inode = status.st_ino;
    }
    // Set before the first lookup: candidate() compares each file with program_, and the choices
    // of lib_, platform_ and defaults_ below are made from it.
    program_ = main.info;
    lib_ = rules_.lib.empty() ? libOf(program_) : rules_.lib;
    platform_ = rules_.platform.empty() ? platformOf(program_) : rules_.platform;
    defaults_ = rules_.defaultDirectories.empty() ? defaultDirectoriesOf(program_)
                                                  : rules_.defaultDirectories;
    // The loader takes the program's own directory from /proc/self/exe,
    // with every link resolved.
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(program, error);
    origins_.push_back(directoryOf(error ? program : resolved.string()));
    tree_.objects.push_back(main);
    // The list grows while it is walked, so the size is read again each turn and an index is used,
    // as push_back may move the objects. If the program needs A and B, and A needs C, the order is
    // program, A, B, C.
    for (std::size_t next = 0; next < tree_.objects.size(); ++next) loadNeeded(next);
  }

 private:
  static std::string libOf(const DynamicInfo& program) {
    if (program.machine == EM_386) return "lib/i386-linux-gnu";
    if (program.machine == EM_X86_64 && program.bits == 64) return "lib/x86_64-linux-gnu";
    return "lib";
  }
  static std::string platformOf(const DynamicInfo& program) {
    if (program.machine == EM_386) return "i686";
    if (program.machine == EM_X86_64 && program.bits == 64) return "x86_64";
    return {};
  }

  void loadNeeded(std::size_t index) {
    // Copied, because a lookup may append to tree_.objects and so move the object whose names are
    // being walked.
    const std::vector<std::string> needed = tree_.objects[index].info.needed;
    for (const auto& name : needed) {
      if (loadedAs(name)) continue;
      // The program counts as an object, so a limit of 1024 leaves room for 1023 others. Objects
      // at depth 64 are kept, but new names they need are not looked up. Names already loaded
      // never get here and use up no lookup.
      if (tree_.objects.size() >= rules_.maximumObjects ||
          tree_.objects[index].depth + 1 > rules_.maximumDepth ||
          ++lookups_ > rules_.maximumLookups) {
        // Later objects in the queue still come through loadNeeded and can meet a limit again; the
        // flag keeps the note to one.
        if (!tree_.bounded) {
          tree_.notSeen.push_back("more than " + std::to_string(rules_.maximumObjects) +
                                  " objects, " + std::to_string(rules_.maximumDepth) +
                                  " levels or " + std::to_string(rules_.maximumLookups) +
                                  " names: " + name + " and what follows not looked up");
        }
        tree_.bounded = true;
        return;
      }
      if (name.find('/') != std::string::npos) {
        lookUpPath(index, name);
      } else {
        lookUp(index, name);
      }
    }
  }

  // Matches by the same two names as LoadTree::find, the name an object was loaded for and its
  // DT_SONAME, so a library found through a path with a slash also answers for its plain soname.
  [[nodiscard]] bool loadedAs(const std::string& name) const {
    return std::any_of(tree_.objects.begin(), tree_.objects.end(), [&](const LoadedObject& o) {
      return o.neededAs == name || (o.info.soname && *o.info.soname == name);
    });
  }

  // A DT_NEEDED with a slash is opened as it is.
  void lookUpPath(std::size_t index, const std::string& name) {
    // A relative path goes into notSeen and not into missing, since the loader may well find it
    // from its working directory.
    if (name.front() != '/') {
      tree_.notSeen.push_back(name + " (DT_NEEDED of " + tree_.objects[index].path +
                              "): a relative path, taken from the working directory");
      return;
    }
    if (!tryPath(index, name, underRoot(rules_.root, name), "its DT_NEEDED path")) {
      tree_.missing.push_back({name, index});
    }
  }

  // One search list: whether the name was found in one of its directories.
  // `searched` counts the directories of this one lookup.
  bool searchList(std::size_t index, const std::string& name, const std::string& list,
                  std::size_t owner, const char* tag, std::size_t& searched) {
    std::string how = tag;
    how += " of ";
    how += tree_.objects[owner].path;
    for (const auto& entry : splitPath(list)) {
      // The count is shared by the DT_RPATH lists of all the objects walked for one name, and
      // skipped entries count too. Once over the limit it stays over, so further lists end at
      // their first entry, while the cache and default directories are still tried.
      if (++searched > rules_.maximumSearchDirectories) return false;
      if (entry.empty()) continue;
      if (entry.front() != '/' && entry.front() != '$') {
        std::string unseen = entry;
        unseen += " (" + how + "): a relative directory, taken from the working directory";
        tree_.notSeen.push_back(std::move(unseen));
        continue;
      }
      // $ORIGIN is the directory of the object that carries the tag, not of the one that needs the
      // name. With "$ORIGIN/../lib" in the DT_RPATH of /opt/app/bin/x, a library's own needs are
      // looked for in /opt/app/lib too.
      const auto expanded = expand(entry, origins_[owner], lib_, platform_);
      if (!expanded) continue;
      // An origin is taken from the path an object was found at, which already includes the root;
      // adding the root again would double it.
      std::string path =
          expanded->fromOrigin ? expanded->directory : underRoot(rules_.root, expanded->directory);
      path += "/";
      path += name;
      if (tryPath(index, name, lexicallyNormal(path), how)) return true;
    }
    return false;
  }

  // DT_RPATH of the needing object and of each above it, to the program.
  bool searchRpaths(std::size_t index, const std::string& name, std::size_t& searched) {
    // The walk ends after the program at index 0, whose parent is itself 0. An object with
    // DT_RUNPATH has no rpath in its info, so it adds no directories, but those above it are still
    // searched.
    for (std::size_t owner = index;; owner = tree_.objects[owner].parent) {
      const std::optional<std::string> rpath = tree_.objects[owner].info.rpath;
      if (rpath && searchList(index, name, *rpath, owner, "DT_RPATH", searched)) return true;
      if (owner == 0) return false;
    }
  }

  // The cache, then the default directories.
  bool searchSystem(std::size_t index, const std::string& name) {
    if (rules_.readCache) {
      const auto cached = cachedPath(underRoot(rules_.root, rules_.cache), name, program_);
      // A cached path that is gone or does not fit the program is no failure: the search falls
      // through to the default directories.
      if (cached && tryPath(index, name, underRoot(rules_.root, *cached), "ld.so.cache")) {
        return true;
      }
    }
    return std::any_of(defaults_.begin(), defaults_.end(), [&](const std::string& directory) {
      return tryPath(index, name, underRoot(rules_.root, directory + "/" + name),
                     "default directory " + directory);
    });
  }

  void lookUp(std::size_t index, const std::string& name) {
    // Copied: each object found is added to the list.
    const DynamicInfo needing = tree_.objects[index].info;
    std::size_t searched = 0;
    // The order of the terms is the search order, and the first hit ends it. DT_RUNPATH shuts out
    // the whole DT_RPATH walk, even when its own list finds nothing, and nodeflib leaves out the
    // cache and default directories.
    const bool found = (!needing.runpath && searchRpaths(index, name, searched)) ||
                       (needing.runpath &&
                        searchList(index, name, *needing.runpath, index, "DT_RUNPATH", searched)) ||
                       (!needing.nodeflib && searchSystem(index, name));
    if (!found) tree_.missing.push_back({name, index});
  }

  // True means the name is settled, either by a newly added object or by one already loaded. False
  // tells the caller to try the next place.
  bool tryPath(std::size_t index, const std::string& name, const std::string& path,
               const std::string& how) {
    auto found = candidate(path, program_, tree_.notSeen);
    if (!found) return false;
    const auto same =
        std::find_if(tree_.objects.begin(), tree_.objects.end(), [&](const LoadedObject& o) {
          return o.device == found->device && o.inode == found->inode;
        });
    // The second name is not recorded, so another object needing it has it looked up again and
    // ends here again, unless it is the object's DT_SONAME.
    if (same != tree_.objects.end()) return true;  // already loaded under another name
    LoadedObject object;
    object.path = found->path;
    object.neededAs = name;
    object.found = how;
    object.depth = tree_.objects[index].depth + 1;
    object.parent = index;
    object.info = std::move(found->info);
    object.device = found->device;
    object.inode = found->inode;
    // Pushed together with the object below, so that origins_[i] stays the directory of
    // tree_.objects[i], which searchList relies on.
    origins_.push_back(directoryOf(object.path));
    tree_.objects.push_back(std::move(object));
    return true;
  }

  const LoadRules& rules_;
  LoadTree& tree_;
  DynamicInfo program_;
  std::string lib_;
  std::string platform_;
  std::vector<std::string> defaults_;
  std::vector<std::string> origins_;  // per object: $ORIGIN
  // Counts over the whole run, unlike the directory count in lookUp, which starts at 0 for each
  // name.
  std::size_t lookups_ = 0;
};

}  // namespace

// The early returns leave the remaining fields at their defaults, so a static program gives an
// empty needed list and a tree of one object.
DynamicInfo readDynamicInfo(const ByteSource& file) {
  const ElfFile elf(file, ElfFile::Sections::ignore);
  DynamicInfo info;
  info.bits = elf.bits();
  info.bigEndian = elf.bigEndian();
  info.type = elf.header().e_type;
  info.machine = elf.header().e_machine;
  const GElf_Phdr* dynamic = elf.lastSegment(PT_DYNAMIC);
  if (dynamic == nullptr) return info;
  const auto area = elf.loadedAreaOf(dynamic->p_vaddr);
  if (!area) return info;  // not loaded: the loader has no dynamic segment to read
  info.hasDynamic = true;
  const DynamicTags tags = readDynamicTagsAt(elf, *area);
  // Refused rather than cut short, since a partial list would give a tree that silently lacks
  // objects.
  if (tags.neededLeftOut) {
    throw ElfError("more than " + std::to_string(maximumNeeded) + " DT_NEEDED entries");
  }
  info.nodeflib = (tags.flags1 & DF_1_NODEFLIB) != 0;
  if (!tags.stringTable) {
    // No string table is needed where no tag refers to one; nodeflib is already set by then and is
    // kept.
    if (tags.needed.empty() && !tags.soname && !tags.rpath && !tags.runpath) return info;
    throw ElfError("its dynamic segment has names but no DT_STRTAB");
  }
  const std::string_view strings = readDynamicStrings(elf, tags);
  const auto stringAt = [&](std::uint64_t offset) {
    const std::string_view name = nameAt(strings, offset, "a name of its dynamic segment");
    if (name.size() > maximumDynamicString) {
      throw ElfError("a name of its dynamic segment is longer than " +
                     std::to_string(maximumDynamicString) + " bytes");
    }
    return std::string(name);
  };
  for (const auto offset : tags.needed) info.needed.push_back(stringAt(offset));
  if (tags.soname) info.soname = stringAt(*tags.soname);
  // The loader ignores DT_RPATH beside DT_RUNPATH.
  if (tags.runpath) {
    // At most one of runpath and rpath is ever set here; lookUp and searchRpaths rely on that to
    // choose between them.
    info.runpath = stringAt(*tags.runpath);
  } else if (tags.rpath) {
    info.rpath = stringAt(*tags.rpath);
  }
  return info;
}

// The first match in breadth-first order wins. The pointer is into objects, so it lasts only until
// that list changes or the tree is gone.
const LoadedObject* LoadTree::find(std::string_view name) const {
  for (const auto& object : objects) {
    if (object.neededAs == name || (object.info.soname && *object.info.soname == name)) {
      return &object;
    }
  }
  return nullptr;
}

// The machine's own directories come before the shared /lib and /usr/lib. An x32 program,
// EM_X86_64 with 32 bits, gets an empty list, and cachedPath has nothing for it either, so only
// its search tags and slash paths can find libraries.
std::vector<std::string> defaultDirectoriesOf(const DynamicInfo& program) {
  if (program.machine == EM_386 && program.bits == 32) {
    return {"/lib/i386-linux-gnu", "/usr/lib/i386-linux-gnu", "/lib", "/usr/lib"};
  }
  if (program.machine == EM_X86_64 && program.bits == 64) {
    return {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib", "/usr/lib"};
  }
  return {};
}

LoadTree resolveLoadTree(const std::string& program, const LoadRules& rules) {
  const OpenFile file(program);
  return resolveLoadTree(file, program, rules);
}

// An ElfError from the program itself leaves through run; one from a library is caught in
// candidate() and becomes a line in notSeen.
LoadTree resolveLoadTree(const OpenFile& file, const std::string& program, const LoadRules& rules) {
  LoadTree tree;
  Resolver(rules, tree).run(file, program);
  return tree;
}
