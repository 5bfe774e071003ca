// /etc/ld.so.cache, as ld.so reads it for a name.

#include <elf.h>
#include <sys/stat.h>

#include "load_tree.h"

namespace {

// Larger than any real /etc/ld.so.cache.
constexpr std::uint64_t maximumCacheBytes = std::uint64_t{64} << 20;
// Longer than any path or name the loader takes.
constexpr std::size_t maximumCacheString = 4096;

// A little-endian number of the cache, which is in the byte order of the
// machines this reads it for; 0 beyond its end.
std::uint64_t number(std::string_view cache, std::uint64_t offset, unsigned bytes) {
  if (offset > cache.size() || bytes > cache.size() - offset) return 0;
  std::uint64_t value = 0;
  for (unsigned index = bytes; index > 0; --index) {
    value = (value << 8) | static_cast<unsigned char>(cache[offset + index - 1]);
  }
  return value;
}

// The NUL-ended string at `offset`; nullopt if it does not end in the cache
// within maximumCacheString bytes.
std::optional<std::string> text(std::string_view cache, std::uint64_t offset) {
  if (offset >= cache.size()) return std::nullopt;
  const std::string_view rest = cache.substr(offset, maximumCacheString + 1);
  const auto nul = rest.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  return std::string(rest.substr(0, nul));
}

}  // namespace

std::optional<std::string> cachedPath(const std::string& cacheFile, std::string_view name,
                                      const DynamicInfo& program) {
  // glibc's format since 2.32: a header, then entries of flags, key, value,
  // OS version and hwcap, with offsets from the start of the file.
  constexpr std::string_view magic = "glibc-ld.so.cache1.1";
  constexpr std::uint64_t headerSize = 48;
  constexpr std::uint64_t entrySize = 24;
  constexpr std::uint32_t libc6 = 0x0003;
  constexpr std::uint32_t x8664Lib64 = 0x0300;
  std::int64_t wanted = -1;
  if (program.machine == EM_386 && program.bits == 32) wanted = libc6;
  if (program.machine == EM_X86_64 && program.bits == 64) wanted = libc6 | x8664Lib64;
  if (wanted < 0) return std::nullopt;
  std::string cache;
  try {
    struct stat status {};
    if (::stat(cacheFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const OpenFile file(cacheFile);
    if (file.size() > maximumCacheBytes || file.size() < headerSize) return std::nullopt;
    cache.resize(file.size());
    file.read(0, cache.data(), cache.size());
  } catch (const ElfError&) {
    return std::nullopt;
  }
  if (cache.compare(0, magic.size(), magic) != 0) return std::nullopt;
  const std::uint64_t count = number(cache, 20, 4);
  if (count > (cache.size() - headerSize) / entrySize) return std::nullopt;
  for (std::uint64_t index = 0; index < count; ++index) {
    const std::uint64_t at = headerSize + index * entrySize;
    const std::uint64_t flags = number(cache, at, 4);
    const std::uint64_t hwcap = number(cache, at + 16, 8);
    // Entries for glibc-hwcaps subdirectories are not looked at.
    if (flags != static_cast<std::uint64_t>(wanted) || hwcap != 0) continue;
    const auto key = text(cache, number(cache, at + 4, 4));
    if (!key || *key != name) continue;
    auto value = text(cache, number(cache, at + 8, 4));
    if (value && !value->empty() && value->front() == '/') return value;
  }
  return std::nullopt;
}
