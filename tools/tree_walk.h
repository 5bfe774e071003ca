// A walk of a directory tree that no change to the tree during the walk
// can lead elsewhere: each entry is opened relative to its open directory,
// never through a symbolic link, and a directory is entered only when what
// was opened is on the root's file system.
//
//   class Printer : public TreeVisitor {
//     void file(const OpenFile& file, const std::string& path) override { ... }
//     ...
//   } printer;
//   walkTree("/usr/lib", printer);  // "/usr/lib/libfoo.so.1", ... in name order

#ifndef ORVANDEL_TOOLS_TREE_WALK_H
#define ORVANDEL_TOOLS_TREE_WALK_H

#include <cstddef>
#include <string>

#include "elf_symbols.h"

class TreeVisitor {
 public:
  TreeVisitor() = default;
  TreeVisitor(const TreeVisitor&) = delete;
  TreeVisitor& operator=(const TreeVisitor&) = delete;
  TreeVisitor(TreeVisitor&&) = delete;
  TreeVisitor& operator=(TreeVisitor&&) = delete;
  virtual ~TreeVisitor() = default;

  // A regular file, open for reading, at `path` (the root's path and the
  // names below it).
  virtual void file(const OpenFile& file, const std::string& path) = 0;
  // A symbolic link, not followed.
  virtual void link(const std::string& path) = 0;
  // A directory not entered, and why: "on another file system", ...
  virtual void notSearched(const std::string& path, const std::string& why) = 0;
  virtual void unreadable(const std::string& path, const std::string& problem) = 0;
  // A directory has been listed and its entries looked at, and none of
  // them opened yet: for tests, which change the tree here.
  virtual void listed(const std::string& /*directory*/) {}
};

// Directories deeper than this below the root are not entered: each
// directory on the way down stays open.
constexpr std::size_t maximumTreeDepth = 256;

// Depth first and in name order: the files of a directory, then its
// subdirectories. `root` itself is opened as given, through a link if it
// is one; nothing below it is.
void walkTree(const std::string& root, TreeVisitor& visitor);

#endif  // ORVANDEL_TOOLS_TREE_WALK_H
