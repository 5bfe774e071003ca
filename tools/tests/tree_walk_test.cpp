// The walk of a tree that changes while it is walked: a subdirectory and a
// file swapped for symbolic links out of the tree between listing and
// opening are not followed, the walk goes depth first in name order, and
// it stops at its depth bound.
//
// usage: compat_tree_walk_test SCRATCH-DIR

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "expect.h"
#include "tree_walk.h"

namespace {

namespace fs = std::filesystem;

// Every event as one line, in order; `change` runs once, when the root
// has been listed.
class Recorder final : public TreeVisitor {
 public:
  explicit Recorder(std::function<void()> change) : change_(std::move(change)) {}

  void file(const OpenFile& file, const std::string& path) override {
    events.push_back("file " + path + " " + std::to_string(file.size()));
  }
  void link(const std::string& path) override { events.push_back("link " + path); }
  void notSearched(const std::string& path, const std::string& why) override {
    events.push_back("not-searched " + path + ": " + why);
  }
  void unreadable(const std::string& path, const std::string& problem) override {
    events.push_back("unreadable " + path + ": " + problem);
  }
  void listed(const std::string& /*directory*/) override {
    if (change_) std::exchange(change_, nullptr)();
  }

  std::vector<std::string> events;

 private:
  std::function<void()> change_;
};

void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "\n  " + line;
  return text;
}

void check(const std::string& name, const fs::path& root, const std::function<void()>& change,
           const std::vector<std::string>& expected) {
  Recorder recorder(change);
  walkTree(root.string(), recorder);
  expect(recorder.events == expected,
         name + ": walked as" + joined(recorder.events) + "\nnot as" + joined(expected));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: compat_tree_walk_test SCRATCH-DIR\n";
    return 2;
  }
  const fs::path scratch = fs::absolute(argv[1]);
  fs::remove_all(scratch);
  const fs::path root = scratch / "tree";
  const fs::path outside = scratch / "outside";
  fs::create_directories(root / "a" / "deeper");
  fs::create_directories(root / "b");
  fs::create_directories(outside);
  write(outside / "secret", "secret");
  write(root / "a" / "deeper" / "one", "1");
  write(root / "a" / "two", "22");
  write(root / "b" / "three", "333");
  write(root / "file", "4444");
  fs::create_symlink("..", root / "b" / "up");
  const std::string r = root.string();

  check("unchanged", root, nullptr,
        {"file " + r + "/file 4", "file " + r + "/a/two 2", "file " + r + "/a/deeper/one 1",
         "file " + r + "/b/three 3", "link " + r + "/b/up"});

  // Once the root is listed, `a` and `file` become links to the outside.
  check("swapped for links after the listing", root,
        [&] {
          fs::rename(root / "a", scratch / "a-moved");
          fs::create_directory_symlink(outside, root / "a");
          fs::remove(root / "file");
          fs::create_symlink(outside / "secret", root / "file");
        },
        {"link " + r + "/file", "not-searched " + r + "/a: replaced while it was scanned",
         "file " + r + "/b/three 3", "link " + r + "/b/up"});

  // A chain deeper than the bound: the first directory beyond it is named.
  const fs::path deep = scratch / "deep";
  fs::path at = deep;
  for (std::size_t depth = 0; depth <= maximumTreeDepth; ++depth) at /= "d";
  fs::create_directories(at);
  write(at / "bottom", "b");
  Recorder recorder(nullptr);
  walkTree(deep.string(), recorder);
  const std::string beyond = "deeper than " + std::to_string(maximumTreeDepth) + " directories";
  expect(recorder.events.size() == 1 && recorder.events[0].find(beyond) != std::string::npos,
         "deep tree: walked as" + joined(recorder.events));

  fs::remove_all(scratch);
  return failures() == 0 ? 0 : 1;
}
