// Work done in a child process under limits, its result handed back
// through a pipe: for libraries that end the process when they fail.
//
//   ChildResult result = runInChild([] { return std::string("facts"); },
//                                   {std::uint64_t{1} << 30, 60});
//   result.finished;  // true: result.output is "facts"

#ifndef ORVANDEL_TOOLS_BOUNDED_CHILD_H
#define ORVANDEL_TOOLS_BOUNDED_CHILD_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct ChildLimits {
  std::uint64_t addressSpace = 0;  // bytes (RLIMIT_AS); not set under a sanitizer
  unsigned seconds = 0;            // of processor time (RLIMIT_CPU)
};

struct ChildResult {
  bool finished = false;  // the work returned, and its output arrived whole
  std::string output;
  std::string problem;  // otherwise: how the child ended
};

// Output longer than this is refused.
constexpr std::size_t maximumChildOutput = std::size_t{1} << 20;

// Runs `work` in a forked child, whose standard error goes to /dev/null
// and whose exceptions are caught there. Standard output is flushed first,
// so that the child's exit cannot write it a second time. The child works
// on a copy of this process: what it changes, allocates or begins (a
// libelf handle first asked for there) stays in it, and it exits without
// running destructors.
ChildResult runInChild(const std::function<std::string()>& work, const ChildLimits& limits);

#endif  // ORVANDEL_TOOLS_BOUNDED_CHILD_H
