// A replacement for every global allocation function of the process that
// counts live allocations and, once armed, fails the N-th allocation (once,
// or that one and every later one). Allocations by the library, by the
// standard library on its behalf and by the C library (strdup) all reach it.

#ifndef ORVANDEL_TESTS_ALLOC_FAILING_ALLOCATOR_H
#define ORVANDEL_TESTS_ALLOC_FAILING_ALLOCATOR_H

#include <cstddef>

namespace failing_allocator {

enum class Mode { kFailOnce, kFailFromThenOn };

// Counts allocations from now on and fails the `failAt`-th (1-based).
void arm(std::size_t failAt, Mode mode);
void disarm();

// Allocations requested since the last arm(), the failed ones included.
std::size_t attempts();
// Allocations refused since the last arm().
std::size_t failures();
// Allocations made and not yet freed, over the whole run.
long live();

// False when something else, such as valgrind, has replaced the process's
// allocator in turn, so that this one never sees a request.
bool inUse();

}  // namespace failing_allocator

#endif  // ORVANDEL_TESTS_ALLOC_FAILING_ALLOCATOR_H
