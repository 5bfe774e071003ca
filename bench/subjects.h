// What the benchmark driver knows of the code it measures: names, argument
// shapes and fixtures, in types that mean the same with either std::string
// ABI. The driver speaks to Google Benchmark and is always compiled with the
// C++11 string, as Google Benchmark is; subjects.cpp holds the library calls,
// the floors and the peers and is compiled with the flavour's string, as the
// library's callers are. Nothing that holds a std::string crosses this line
// (bench/README.md, "Two string ABIs in one binary").
//
//   std::size_t count = 0;
//   const bench::Subject* subjects = bench::subjects(count);
//   std::unique_ptr<bench::Fixture> fixture(subjects[1].make(arguments));
//   fixture->restore();
//   fixture->run();  // the measured call

#ifndef ORVANDEL_BENCH_SUBJECTS_H
#define ORVANDEL_BENCH_SUBJECTS_H

#include <cstddef>

namespace bench {

// One implementation of one operation, prepared on one input.
class Fixture {
 public:
  virtual ~Fixture() = default;
  // The measured call. It makes its result and releases it, so that every
  // run starts from the same heap.
  virtual void run() = 0;
  // Gives run() its input back when run() changes it (the edits in place, a
  // removal); not measured.
  virtual void restore() {}
  // Null when run()'s result is the reference model's, else what differs.
  // Floors compute no result and always return null.
  virtual const char* disagreement() = 0;

  // The input's size, for bytes per second and instructions per byte.
  std::size_t bytes = 0;
  // The allocations one run must make, or -1 where there is no such goal.
  long allocationGoal = -1;
};

// The inputs an operation is measured on; the driver turns each into
// Google Benchmark arguments.
// The list shapes come twice: as toString writes the text, and as a person
// types a setting (the third argument says which).
enum class Shapes {
  kNone,              // no argument
  kList,              // elements (1 to 4096) x bytes per field (8 or 32); typed:
                      // the settings' sizes, none to 16 elements
  kElements,          // elements (1 to 4096) of 8 bytes; typed: as kList
  kRemoveChars,       // text bytes (64 to 32768) x pattern bytes (1 or 2)
  kTypedRemoveChars,  // a typed setting (as kList) x pattern bytes (1 or 2)
  kStrip,             // text bytes (12 or 64) x blanks at each end (0 or 2), and 12 blanks
};

struct Subject {
  const char* operation;       // e.g. "parse", "removeChars/dense"
  const char* implementation;  // "library", "floor", or a peer's name
  Shapes shapes;
  // A new fixture for the arguments of one shape, owned by the caller: for
  // the list shapes elements, bytes and whether typed (0 or 1); for the typed
  // removeChars elements, bytes and pattern bytes.
  Fixture* (*make)(const long* arguments);
};

// Every subject; `count` receives their number.
const Subject* subjects(std::size_t& count);

}  // namespace bench

#endif  // ORVANDEL_BENCH_SUBJECTS_H
