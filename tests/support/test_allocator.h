// A replacement for every global allocation function of the process that
// counts allocations and, once armed, can fail the N-th one (only that one,
// or that one and every later one). Allocations by the library, by the
// standard library on its behalf and by the C library (strdup) all reach it.
// Tests, fuzz replays and benchmarks that link it share this one copy.
//
//   test_allocator::arm(0, test_allocator::Mode::kFailOnce);  // count only
//   list.toString();
//   test_allocator::disarm();
//   test_allocator::attempts();  // 1

#ifndef ORVANDEL_TESTS_SUPPORT_TEST_ALLOCATOR_H
#define ORVANDEL_TESTS_SUPPORT_TEST_ALLOCATOR_H

#include <cstddef>

namespace test_allocator {

enum class Mode { kFailOnce, kFailFromThenOn };

// Counts allocations from now on and fails the `failAt`-th (1-based); 0
// fails none and only counts.
void arm(std::size_t failAt, Mode mode);
void disarm();

// Allocations requested since the last arm(), the failed ones included.
std::size_t attempts();
// Allocations refused since the last arm().
std::size_t failures();
// The size asked for by the `index`-th request (0-based) since the last
// arm(); the first kRecordedSizes requests are kept, later ones read as 0.
constexpr std::size_t kRecordedSizes = 256;
std::size_t requestedBytes(std::size_t index);
// Allocations made and not yet freed, over the whole run.
long live();

// False when something else, such as valgrind, has replaced the process's
// allocator in turn, so that this one never sees a request.
bool inUse();

}  // namespace test_allocator

#endif  // ORVANDEL_TESTS_SUPPORT_TEST_ALLOCATOR_H
