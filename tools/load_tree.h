// The objects the dynamic loader would load for a program, found as ld.so
// finds them, without running it: a hostile program must never run, and
// ldd runs it. Read from each object's dynamic segment through its program
// headers, as the loader reads it.
//
// Breadth-first over DT_NEEDED; a name is looked up, in order, in DT_RPATH
// of the object that needs it and of each object above it up to the
// program (unless the needing object has DT_RUNPATH, and an object with
// DT_RUNPATH has no DT_RPATH), then DT_RUNPATH of the needing object only,
// then /etc/ld.so.cache and the default directories (neither where the
// needing object was linked with -z nodeflib). $ORIGIN, $LIB and $PLATFORM
// are expanded in those tags. A candidate of another class, byte order or
// machine is skipped; a name already loaded (a DT_SONAME, or the name an
// object was loaded as) and a file already loaded are reused.
//
// Not seen: LD_LIBRARY_PATH, LD_PRELOAD, /etc/ld.so.preload, dlopen, the
// glibc-hwcaps and legacy hwcap subdirectories (tls, i686), a relative
// DT_NEEDED path or search directory (the loader takes it from the
// program's working directory), and set-user-ID restrictions on $ORIGIN.
//
//   LoadRules rules;                 // root "/", the machine's directories
//   LoadTree tree = resolveLoadTree("/opt/vendor/bin/app", rules);
//   tree.find("libOrvandel.so.0");   // the object that name is, or nullptr
//   tree.objects[1].found;           // "DT_RPATH of /opt/vendor/bin/app"

#ifndef ORVANDEL_TOOLS_LOAD_TREE_H
#define ORVANDEL_TOOLS_LOAD_TREE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "elf_symbols.h"

// The dynamic segment's part that loading depends on.
struct DynamicInfo {
  int bits = 0;  // 32 or 64
  bool bigEndian = false;
  unsigned machine = 0;
  unsigned type = 0;
  bool hasDynamic = false;  // a PT_DYNAMIC with file bytes
  std::vector<std::string> needed;
  std::optional<std::string> soname;
  std::optional<std::string> rpath;  // ignored by the loader where runpath is set
  std::optional<std::string> runpath;
  bool nodeflib = false;  // DF_1_NODEFLIB: no cache, no default directories

  [[nodiscard]] bool loadableBeside(const DynamicInfo& other) const {
    return bits == other.bits && bigEndian == other.bigEndian && machine == other.machine;
  }
};

// Read through the dynamic segment as readElf reads it (the section
// headers are not looked at). Throws ElfError if the header or program
// headers are not whole, or the names of the dynamic segment do not lie
// whole in its string table; a file without PT_DYNAMIC, or whose PT_DYNAMIC
// has no loaded bytes, has hasDynamic false and nothing else.
DynamicInfo readDynamicInfo(const ByteSource& file);

struct LoadRules {
  // The tree the system's directories and absolute search directories are
  // in ("/" for this system, a scratch root for an image); $ORIGIN is where
  // the object is.
  std::string root = "/";
  // Empty: those of the program's machine, as Debian's ld.so has them.
  std::vector<std::string> defaultDirectories;
  bool readCache = true;
  std::string cache = "/etc/ld.so.cache";  // under root
  // $LIB and $PLATFORM; empty: the program's machine's.
  std::string lib;
  std::string platform;
  std::size_t maximumObjects = 1024;
  std::size_t maximumDepth = 64;
  std::size_t maximumSearchDirectories = 256;  // per name looked up
  std::size_t maximumLookups = 4096;           // names looked up, found or not
};

struct LoadedObject {
  std::string path;      // as found: the program's as given
  std::string neededAs;  // the DT_NEEDED name it was loaded for; empty for the program
  std::string found;     // how: "DT_RPATH of FILE", "DT_RUNPATH", "ld.so.cache", ...
  std::size_t depth = 0;
  std::size_t parent = 0;  // the object that first needed it
  DynamicInfo info;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

struct LoadTree {
  std::vector<LoadedObject> objects;  // breadth-first; [0] is the program
  struct Missing {
    std::string name;
    std::size_t neededBy;
  };
  std::vector<Missing> missing;      // names found nowhere: the loader stops there
  std::vector<std::string> notSeen;  // what was left out, and why
  bool bounded = false;              // maximumObjects or maximumDepth reached

  // The object a needed name resolved to (by the name it was loaded as, or
  // its DT_SONAME); nullptr if none.
  [[nodiscard]] const LoadedObject* find(std::string_view name) const;
};

// Throws ElfError if the program itself cannot be read.
LoadTree resolveLoadTree(const std::string& program, const LoadRules& rules);

// The same, of the program already open, which `program` names.
LoadTree resolveLoadTree(const OpenFile& file, const std::string& program, const LoadRules& rules);

// The default directories of a machine and class, as Debian's ld.so
// searches them; empty for a machine it has none for.
std::vector<std::string> defaultDirectoriesOf(const DynamicInfo& program);

// The path /etc/ld.so.cache gives for a name, for the program's machine
// and class; nullopt if it has none or is not a cache this reads.
std::optional<std::string> cachedPath(const std::string& cacheFile, std::string_view name,
                                      const DynamicInfo& program);

#endif  // ORVANDEL_TOOLS_LOAD_TREE_H
