// glibc lets a program replace malloc and its relatives by defining them;
// the C library's own callers, strdup among them, then use the replacement.
// The real allocator stays reachable as __libc_malloc and friends, so the
// replacement only decides and counts: every block, from operator new or
// from malloc, is a glibc block, which is why glibc's own
// malloc_usable_size stays right and is not replaced. Single-threaded use
// only: the tests arm it around one call at a time.

#include "test_allocator.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

// glibc's own entry points into its allocator: reserved names by nature.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

// The allocator is the process's: its state cannot be anything but global.
struct State {
  bool armed = false;
  std::size_t failAt = 0;
  test_allocator::Mode mode = test_allocator::Mode::kFailOnce;
  std::size_t attemptCount = 0;
  std::size_t failureCount = 0;
  std::size_t allocationRequests = 0;  // armed or not
  long liveCount = 0;
  std::size_t requestSizes[test_allocator::kRecordedSizes] = {};
};
State state;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// Decides the fate of one allocation request of `size` bytes.
bool refuse(std::size_t size) {
  ++state.allocationRequests;
  if (!state.armed) return false;
  if (state.attemptCount < test_allocator::kRecordedSizes) {
    state.requestSizes[state.attemptCount] = size;
  }
  ++state.attemptCount;
  const bool refused = state.failAt != 0 && (state.mode == test_allocator::Mode::kFailOnce
                                                 ? state.attemptCount == state.failAt
                                                 : state.attemptCount >= state.failAt);
  if (refused) ++state.failureCount;
  return refused;
}

void* counted(void* pointer) {
  if (pointer != nullptr) ++state.liveCount;
  return pointer;
}

void release(void* pointer) {
  if (pointer == nullptr) return;
  --state.liveCount;
  __libc_free(pointer);
}

void* allocate(std::size_t size) {
  if (refuse(size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return counted(__libc_malloc(size));
}

void* allocateAligned(std::size_t alignment, std::size_t size) {
  if (refuse(size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return counted(__libc_memalign(alignment, size));
}

void* newOrThrow(std::size_t size) {
  // operator new(0) must still return a unique pointer.
  void* pointer = allocate(size == 0 ? 1 : size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

void* newAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  void* pointer = allocateAligned(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

}  // namespace

namespace test_allocator {

void arm(std::size_t failAtAttempt, Mode failureMode) {
  state.failAt = failAtAttempt;
  state.mode = failureMode;
  state.attemptCount = 0;
  state.failureCount = 0;
  for (std::size_t& size : state.requestSizes) size = 0;
  state.armed = true;
}

void disarm() { state.armed = false; }
std::size_t attempts() { return state.attemptCount; }
std::size_t failures() { return state.failureCount; }
long live() { return state.liveCount; }
std::size_t requestedBytes(std::size_t index) {
  return index < kRecordedSizes ? state.requestSizes[index] : 0;
}

bool inUse() {
  // Called through volatile pointers so that the compiler cannot inline the
  // definitions above: a tool that redirects malloc by address (valgrind)
  // must see this call as it sees every other.
  void* (*volatile allocateFunction)(std::size_t) = &malloc;
  void (*volatile freeFunction)(void*) = &free;
  const std::size_t before = state.allocationRequests;
  freeFunction(allocateFunction(1));
  return state.allocationRequests != before;
}

}  // namespace test_allocator

// Parameter names differ from glibc's, which are reserved.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

void* malloc(std::size_t size) { return allocate(size); }

void free(void* pointer) { release(pointer); }

void* calloc(std::size_t count, std::size_t size) {
  if (refuse(count * size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return counted(__libc_calloc(count, size));
}

void* realloc(void* pointer, std::size_t size) {
  if (pointer == nullptr) return allocate(size);
  if (size == 0) {
    release(pointer);
    return nullptr;
  }
  if (refuse(size)) {
    errno = ENOMEM;
    return nullptr;  // the old block stays the caller's, as with the real realloc
  }
  return __libc_realloc(pointer, size);  // one block before, one after
}

// glibc's reallocarray may reach its realloc without the public symbol, so it
// is replaced too, or a block could change behind the counts.
void* reallocarray(void* pointer, std::size_t count, std::size_t size) {
  if (size != 0 && count > static_cast<std::size_t>(-1) / size) {
    errno = ENOMEM;
    return nullptr;
  }
  const std::size_t bytes = count * size;
  if (bytes == 0)
    return realloc(pointer, 0);  // NOLINT(clang-analyzer-optin.portability.UnixAPI): as glibc does
  return realloc(pointer, bytes);
}

void* memalign(std::size_t alignment, std::size_t size) { return allocateAligned(alignment, size); }

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return allocateAligned(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
  const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
  if (!powerOfTwo || alignment % sizeof(void*) != 0) return EINVAL;
  void* pointer = allocateAligned(alignment, size);
  if (pointer == nullptr) return ENOMEM;
  *result = pointer;
  return 0;
}

void* valloc(std::size_t size) {
  return allocateAligned(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(std::size_t size) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return allocateAligned(page, (size + page - 1) / page * page);
}

}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)

void* operator new(std::size_t size) { return newOrThrow(size); }
void* operator new[](std::size_t size) { return newOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return newAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return newAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t& /*unused*/) noexcept {
  return allocateAligned(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& /*unused*/) noexcept {
  return allocateAligned(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t /*size*/) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t /*size*/) noexcept { release(pointer); }
void operator delete(void* pointer, const std::nothrow_t& /*unused*/) noexcept { release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t& /*unused*/) noexcept {
  release(pointer);
}
void operator delete(void* pointer, std::align_val_t /*alignment*/) noexcept { release(pointer); }
void operator delete[](void* pointer, std::align_val_t /*alignment*/) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  release(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/,
                       std::align_val_t /*alignment*/) noexcept {
  release(pointer);
}
void operator delete(void* pointer, std::align_val_t /*alignment*/,
                     const std::nothrow_t& /*unused*/) noexcept {
  release(pointer);
}
void operator delete[](void* pointer, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*unused*/) noexcept {
  release(pointer);
}
