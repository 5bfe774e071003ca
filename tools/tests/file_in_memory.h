// A file in memory for the reader's tests and its fuzz target: bytes, then
// zeros up to a size it claims (a sparse file, as truncate makes one), then
// a tail. It is read as the tool reads any file, through its descriptor and
// libelf, and counts the bytes this process reads from when it was made.
//
//   const FileInMemory file(bytes, 64 << 30, tail);  // claims 64 GiB
//   readElf(file, {});
//   file.bytesRead();  // what the reader read, libelf's reads included

#ifndef ORVANDEL_TOOLS_TESTS_FILE_IN_MEMORY_H
#define ORVANDEL_TOOLS_TESTS_FILE_IN_MEMORY_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "elf_symbols.h"

// Bytes read by this process so far, by its read calls (rchar of
// /proc/self/io): what libelf reads through a descriptor is counted too.
inline std::uint64_t bytesReadByProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  throw std::runtime_error("no rchar in /proc/self/io");
}

class FileInMemory final : public ByteSource {
 public:
  explicit FileInMemory(std::string_view bytes) : FileInMemory(bytes, bytes.size(), {}) {}
  FileInMemory(std::string_view bytes, std::uint64_t size, std::string_view tail)
      : file_(sparseFile(bytes, size, tail)), readBefore_(bytesReadByProcess()) {}
  [[nodiscard]] std::uint64_t size() const override { return file_.size(); }
  void read(std::uint64_t offset, char* out, std::size_t length) const override {
    file_.read(offset, out, length);
  }
  [[nodiscard]] Elf* elf() const override { return file_.elf(); }
  [[nodiscard]] std::uint64_t bytesRead() const { return bytesReadByProcess() - readBefore_; }

 private:
  static int sparseFile(std::string_view bytes, std::uint64_t size, std::string_view tail) {
    const int descriptor = memfd_create("file-in-memory", MFD_CLOEXEC);
    const auto write = [&](std::string_view part, std::uint64_t at) {
      if (pwrite(descriptor, part.data(), part.size(), static_cast<off_t>(at)) !=
          static_cast<ssize_t>(part.size())) {
        close(descriptor);
        throw std::runtime_error("cannot write a scratch file in memory");
      }
    };
    if (descriptor < 0) throw std::runtime_error("cannot make a scratch file in memory");
    if (ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
      close(descriptor);
      throw std::runtime_error("cannot size a scratch file in memory");
    }
    write(bytes.substr(0, size), 0);
    write(tail, size - tail.size());
    return descriptor;
  }

  OpenFile file_;
  std::uint64_t readBefore_;
};

#endif  // ORVANDEL_TOOLS_TESTS_FILE_IN_MEMORY_H
