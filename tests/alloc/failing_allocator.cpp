// glibc lets a program replace malloc and its relatives by defining them;
// the C library's own callers, strdup among them, then use the replacement.
// The real allocator stays reachable as __libc_malloc and friends, so the
// replacement only decides and counts. Single-threaded use only: the tests
// arm it around one call at a time.

#include "failing_allocator.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

extern "C" {
// No included header declares these entry points, so the signatures are written by hand; with C
// linkage the linker matches names alone and would not notice a wrong parameter.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// Gates the counting and refusing of attempts only; liveCount moves whether armed or not.
bool armed = false;
// Compared with a count that is already at least 1, so 0 never matches under kFailOnce and refuses
// every attempt under kFailFromThenOn.
std::size_t failAt = 0;
failing_allocator::Mode mode = failing_allocator::Mode::kFailOnce;
std::size_t attemptCount = 0;
std::size_t failureCount = 0;
// Signed, because release() subtracts for any non-null pointer, even one that counted() never saw.
// arm() does not reset it, so a leak check compares two readings.
long liveCount = 0;

// Decides the fate of one allocation request.
bool refuse() {
  if (!armed) return false;
  ++attemptCount;
  // With failAt 3, kFailOnce refuses the third attempt and lets the fourth through;
  // kFailFromThenOn refuses the third, the fourth and those after.
  const bool refused =
      mode == failing_allocator::Mode::kFailOnce ? attemptCount == failAt : attemptCount >= failAt;
  if (refused) ++failureCount;
  return refused;
}

// A null from the real allocator passes through uncounted, so only blocks that exist raise the
// live count.
void* counted(void* pointer) {
  if (pointer != nullptr) ++liveCount;
  return pointer;
}

void release(void* pointer) {
  // Freeing or deleting null is legal and must not lower the live count.
  if (pointer == nullptr) return;
  --liveCount;
  __libc_free(pointer);
}

void* allocate(std::size_t size) {
  // A refusal never reaches the real allocator; it looks to the caller like exhausted memory,
  // errno included.
  if (refuse()) {
    errno = ENOMEM;
    return nullptr;
  }
  return counted(__libc_malloc(size));
}

void* allocateAligned(std::size_t alignment, std::size_t size) {
  if (refuse()) {
    errno = ENOMEM;
    return nullptr;
  }
  return counted(__libc_memalign(alignment, size));
}

void* newOrThrow(std::size_t size) {
  // operator new(0) must still return a unique pointer.
  void* pointer = allocate(size == 0 ? 1 : size);
  // A refused request and a real failure both end here. No new_handler is called and nothing is
  // retried, so one new expression spends one attempt on its block. With libstdc++ the throw
  // itself asks malloc for the exception object, which counts as a further attempt while armed.
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

// Takes the size first, as operator new does, while allocateAligned() takes the alignment first.
void* newAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  void* pointer = allocateAligned(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

}  // namespace

namespace failing_allocator {

void arm(std::size_t failAtAttempt, Mode failureMode) {
  failAt = failAtAttempt;
  mode = failureMode;
  // Both counters restart, but live blocks from before stay counted, so freeing them later still
  // balances.
  attemptCount = 0;
  failureCount = 0;
  armed = true;
}

// The counters keep their values, so attempts() and failures() can be read after disarming.
void disarm() { armed = false; }
std::size_t attempts() { return attemptCount; }
std::size_t failures() { return failureCount; }
long live() { return liveCount; }

}  // namespace failing_allocator

extern "C" {

void* malloc(std::size_t size) { return allocate(size); }

void free(void* pointer) { release(pointer); }

// Does not go through allocate(), since zeroing the block and checking count * size for overflow
// are left to the real calloc.
void* calloc(std::size_t count, std::size_t size) {
  if (refuse()) {
    errno = ENOMEM;
    return nullptr;
  }
  return counted(__libc_calloc(count, size));
}

void* realloc(void* pointer, std::size_t size) {
  if (pointer == nullptr) return allocate(size);
  // This is a free, not an allocation: it uses up no attempt and cannot be refused.
  if (size == 0) {
    release(pointer);
    return nullptr;
  }
  if (refuse()) {
    errno = ENOMEM;
    return nullptr;  // the old block stays the caller's, as with the real realloc
  }
  return __libc_realloc(pointer, size);  // one block before, one after
}

void* memalign(std::size_t alignment, std::size_t size) { return allocateAligned(alignment, size); }

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return allocateAligned(alignment, size);
}

// Reports failure through the return value, and leaves *result untouched then.
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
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
  // Rounds up to whole pages: with 4096-byte pages, 5000 gives 9095 / 4096 = 2 pages, or 8192
  // bytes, and 4096 stays 4096.
  return allocateAligned(page, (size + page - 1) / page * page);
}

}  // extern "C"

void* operator new(std::size_t size) { return newOrThrow(size); }
void* operator new[](std::size_t size) { return newOrThrow(size); }
// Calls allocate() directly, so a refusal comes back as null without an exception being thrown and
// caught.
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

// Every form of delete ends in release(): the real free needs only the pointer, also for aligned
// blocks, so size and alignment are ignored.
void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t /*size*/) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t /*size*/) noexcept { release(pointer); }
// The nothrow forms run when a constructor throws after the matching nothrow new; the block was
// counted and must be uncounted here.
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
