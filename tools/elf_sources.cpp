// The sources of a file's bytes: a regular file, or bytes in memory, each
// with its libelf handle.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "elf_file.h"

namespace {

std::string systemError(int error) { return std::generic_category().message(error); }

// Without O_NONBLOCK, opening a FIFO would wait for a writer.
int openForReading(const std::string& path) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open takes a mode only with O_CREAT
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) throw ElfError(systemError(errno));
  return descriptor;
}

}  // namespace

// The handle is ended here, in the body, while copy_, whose bytes it reads, still exists.
MemoryBytes::~MemoryBytes() {
  if (elf_ != nullptr) elf_end(elf_);
}

void MemoryBytes::read(std::uint64_t offset, char* out, std::size_t length) const {
  // With a length of 0 either pointer may be null, which memcpy does not allow.
  if (length > 0) std::memcpy(out, bytes_.data() + offset, length);
}

Elf* MemoryBytes::elf() const {
  // libelf wants elf_version called before any handle is begun. A failure leaves elf_ null, so the
  // next call tries again.
  if (elf_ == nullptr && elf_version(EV_CURRENT) != EV_NONE && safeToBegin(*this)) {
    copy_.assign(bytes_.begin(), bytes_.end());
    elf_ = elf_memory(copy_.data(), copy_.size());
  }
  return elf_;
}

OpenFile::OpenFile(const std::string& path) : OpenFile(openForReading(path)) {}

// A constructor that throws gets no destructor call, so each failure here closes the descriptor
// itself.
OpenFile::OpenFile(int descriptor) : descriptor_(descriptor) {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) {
    // close may change errno, so it is saved first.
    const int error = errno;
    ::close(descriptor_);
    throw ElfError(systemError(error));
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(descriptor_);
    throw ElfError(S_ISDIR(status.st_mode) ? "a directory" : "not a regular file");
  }
  size_ = static_cast<std::uint64_t>(status.st_size);
}

OpenFile::~OpenFile() {
  // The handle goes before the descriptor it reads through.
  if (elf_ != nullptr) elf_end(elf_);
  ::close(descriptor_);
}

Elf* OpenFile::elf() const {
  if (elf_ == nullptr && elf_version(EV_CURRENT) != EV_NONE && safeToBegin(*this)) {
    elf_ = elf_begin(descriptor_, ELF_C_READ, nullptr);
  }
  return elf_;
}

// pread leaves the descriptor's own position alone, so libelf can share it. It may return less
// than asked: after 60 of 100 bytes, the loop asks for 40 more at offset + 60.
void OpenFile::read(std::uint64_t offset, char* out, std::size_t length) const {
  while (length > 0) {
    const ssize_t got = ::pread(descriptor_, out, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ElfError("read error: " + systemError(errno));
    // Without this, a file cut short after size_ was taken would keep the loop running forever.
    if (got == 0) throw ElfError("read error: the file shrank while it was read");
    out += got;
    length -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
}
