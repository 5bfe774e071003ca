// The paths ld.so's search works with: a directory's name, the search
// lists of DT_RPATH and DT_RUNPATH, and their $ORIGIN, $LIB and $PLATFORM.
//
//   splitPath("$ORIGIN/../lib:/opt/lib");                    // {"$ORIGIN/../lib", "/opt/lib"}
//   expand("$ORIGIN/../lib", "/opt/app/bin", "lib", "i686");  // "/opt/app/bin/../lib", fromOrigin
//   underRoot("/scratch", "/usr/lib");                        // "/scratch/usr/lib"

#ifndef ORVANDEL_TOOLS_LOAD_TREE_PATHS_H
#define ORVANDEL_TOOLS_LOAD_TREE_PATHS_H

#include <optional>
#include <string>
#include <vector>

// The directory of a path: "." for a bare name, "/" for one in the root.
std::string directoryOf(const std::string& path);

struct Expanded {
  std::string directory;
  bool fromOrigin = false;  // starts at the object's own directory: no root
};

// One search directory with $ORIGIN, $LIB and $PLATFORM expanded; nullopt
// for an unknown $ token, which the loader drops the directory for.
std::optional<Expanded> expand(const std::string& entry, const std::string& origin,
                               const std::string& lib, const std::string& platform);

// A search list's entries, split at ':' and ';' as the loader splits them.
std::vector<std::string> splitPath(const std::string& list);

// An absolute path inside the root the search looks in.
std::string underRoot(const std::string& root, const std::string& path);

std::string lexicallyNormal(const std::string& path);

#endif  // ORVANDEL_TOOLS_LOAD_TREE_PATHS_H
