// Walking a tree by descriptors: openat and fstatat relative to the open
// directory, O_NOFOLLOW on every entry, and the file system checked on
// what was opened, so that an entry swapped for a symbolic link between
// listing and opening is refused, not followed.

#include "tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string cannotRead(int error) {
  return std::string("cannot read the directory: ") + std::strerror(error);
}

struct Directory {
  int descriptor = -1;
  std::string path;
  std::vector<std::string> subdirectories;
  std::size_t next = 0;
};

class Walk {
 public:
  Walk(const std::string& root, TreeVisitor& visitor) : root_(root), visitor_(visitor) {}
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  Walk(Walk&&) = delete;
  Walk& operator=(Walk&&) = delete;

  ~Walk() {
    for (const auto& directory : stack_) ::close(directory.descriptor);
  }

  void run() {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open takes a mode only with O_CREAT
    const int descriptor = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
      visitor_.unreadable(root_, cannotRead(errno));
      if (descriptor >= 0) ::close(descriptor);
      return;
    }
    device_ = status.st_dev;
    enter(descriptor, root_);
    while (!stack_.empty()) {
      Directory& top = stack_.back();
      if (top.next == top.subdirectories.size()) {
        ::close(top.descriptor);
        stack_.pop_back();
        continue;
      }
      const std::string name = top.subdirectories[top.next++];
      openSubdirectory(top.descriptor, pathOf(top.path, name), name);
    }
  }

 private:
  static std::string pathOf(const std::string& directory, const std::string& name) {
    return (directory == "/" ? "" : directory) + "/" + name;
  }

  void openSubdirectory(int parent, const std::string& path, const std::string& name) {
    if (stack_.size() > maximumTreeDepth) {
      visitor_.notSearched(
          path, "deeper than " + std::to_string(maximumTreeDepth) + " directories below " + root_);
      return;
    }
    const int descriptor =
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): no mode without O_CREAT
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
      if (errno == ELOOP || errno == ENOTDIR) {
        visitor_.notSearched(path, "replaced while it was scanned");
      } else {
        visitor_.unreadable(path, cannotRead(errno));
      }
      return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
      visitor_.unreadable(path, cannotRead(errno));
      ::close(descriptor);
      return;
    }
    if (status.st_dev != device_) {
      visitor_.notSearched(path, "on another file system");
      ::close(descriptor);
      return;
    }
    enter(descriptor, path);
  }

  // Lists the directory, hands over its files and keeps its subdirectories
  // for later; it stays open until they are done.
  void enter(int descriptor, const std::string& path) {
    stack_.push_back({descriptor, path, {}, 0});
    enum class Kind { other, link, directory, file };
    std::vector<std::pair<std::string, Kind>> entries;
    for (const auto& name : namesIn(descriptor, path)) {
      struct stat status {};
      if (::fstatat(descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        visitor_.unreadable(pathOf(path, name), std::strerror(errno));
      } else if (S_ISLNK(status.st_mode)) {
        entries.emplace_back(name, Kind::link);
      } else if (S_ISDIR(status.st_mode) && status.st_dev != device_) {
        visitor_.notSearched(pathOf(path, name), "on another file system");
      } else if (S_ISDIR(status.st_mode)) {
        entries.emplace_back(name, Kind::directory);
      } else if (S_ISREG(status.st_mode)) {
        entries.emplace_back(name, Kind::file);
      }
    }
    visitor_.listed(path);
    std::vector<std::string> subdirectories;
    for (const auto& [name, kind] : entries) {
      if (kind == Kind::link) visitor_.link(pathOf(path, name));
      if (kind == Kind::file) openFile(descriptor, pathOf(path, name), name);
      if (kind == Kind::directory) subdirectories.push_back(name);
    }
    stack_.back().subdirectories = std::move(subdirectories);
  }

  void openFile(int directory, const std::string& path, const std::string& name) {
    // Without O_NONBLOCK, a FIFO put in the file's place would wait for a writer.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): no mode without O_CREAT
    const int descriptor = ::openat(directory, name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
      if (errno == ELOOP) {
        visitor_.link(path);  // it became one since the listing
      } else {
        visitor_.unreadable(path, std::strerror(errno));
      }
      return;
    }
    try {
      const OpenFile file(descriptor);
      visitor_.file(file, path);
    } catch (const ElfError& error) {
      visitor_.unreadable(path, error.what());
    }
  }

  std::vector<std::string> namesIn(int descriptor, const std::string& path) {
    std::vector<std::string> names;
    const int copy = ::dup(descriptor);  // closedir closes what fdopendir was given
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(copy < 0 ? nullptr : ::fdopendir(copy),
                                                     ::closedir);
    if (!stream) {
      visitor_.unreadable(path, cannotRead(errno));
      if (copy >= 0) ::close(copy);
      return names;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(stream.get())) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
      errno = 0;
    }
    if (errno != 0) visitor_.unreadable(path, cannotRead(errno));
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string& root_;
  TreeVisitor& visitor_;
  dev_t device_ = 0;
  std::vector<Directory> stack_;
};

}  // namespace

void walkTree(const std::string& root, TreeVisitor& visitor) { Walk(root, visitor).run(); }
