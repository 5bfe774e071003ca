// The benchmarks of libOrvandel: each operation over sizes, against its
// floor and against the code a caller would write instead (bench/README.md).
//
//   orvandel_benchmark [Google Benchmark flags]   wall clock
//   orvandel_benchmark --iterations=N ...         each case runs exactly N times
//                                                 (callgrind: bench/count.sh)
//   orvandel_benchmark --smallest ...             each case at its smallest size
//
// Before it is measured, each case is checked: its result against the
// reference model's, and afterwards its allocations against the goal and
// whether it released all it allocated. A failed check is reported as the
// case's error ("ERROR OCCURRED"), which the smoke tests look for.
//
// This file is compiled with the C++11 string ABI in both flavours, as
// Google Benchmark is; the measured code is in subjects.cpp, compiled with
// the flavour's, and only subjects.h passes between them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "subjects.h"
#include "test_allocator.h"

namespace {

using bench::Shapes;

std::vector<std::string> argumentNames(Shapes shapes) {
  switch (shapes) {
    case Shapes::kNone:
      return {};
    case Shapes::kList:
    case Shapes::kElements:
      return {"elements", "bytes"};
    case Shapes::kRemoveChars:
      return {"bytes", "pattern"};
    case Shapes::kStrip:
      return {"bytes", "blanks"};
  }
  return {};
}

std::vector<std::vector<std::int64_t>> argumentValues(Shapes shapes, bool smallest) {
  std::vector<std::vector<std::int64_t>> values;
  switch (shapes) {
    case Shapes::kNone:
      return {};
    case Shapes::kList:
      values = {{1, 8, 64, 512, 4096}, {8, 32}};
      break;
    case Shapes::kElements:
      values = {{1, 8, 64, 512, 4096}, {8}};
      break;
    case Shapes::kRemoveChars:
      values = {{64, 512, 4096, 32768}, {1, 2}};
      break;
    case Shapes::kStrip:
      values = {{12, 64}, {0, 2}};
      break;
  }
  if (smallest) values[0].resize(1);
  return values;
}

// The only function whose instructions callgrind counts (bench/count.sh,
// --toggle-collect): the measured call and nothing around it. The call's own
// cost is the "baseline" case, which bench/report.py takes off every count.
__attribute__((noinline, noclone)) void runMeasured(bench::Fixture& fixture) { fixture.run(); }

void measure(benchmark::State& state, const bench::Subject* subject) {
  long arguments[2] = {};
  for (std::size_t i = 0; i < argumentNames(subject->shapes).size(); ++i) {
    arguments[i] = static_cast<long>(state.range(static_cast<int>(i)));
  }
  const std::unique_ptr<bench::Fixture> fixture(subject->make(arguments));
  if (const char* difference = fixture->disagreement()) {
    state.SkipWithError(difference);
    return;
  }
  fixture->restore();
  fixture->run();  // uncounted: warms the caches and the allocator's free lists
  fixture->restore();

  const long liveBefore = test_allocator::live();
  std::size_t allocations = 0;
  test_allocator::arm(0, test_allocator::Mode::kFailOnce);  // counts, never fails
  for (auto _ : state) {
    fixture->restore();
    const std::size_t before = test_allocator::attempts();
    runMeasured(*fixture);
    allocations += test_allocator::attempts() - before;
  }
  test_allocator::disarm();
  fixture->restore();

  const auto iterations = static_cast<std::size_t>(state.iterations());
  char problem[96] = "";
  if (fixture->allocationGoal >= 0 &&
      allocations != static_cast<std::size_t>(fixture->allocationGoal) * iterations) {
    std::snprintf(problem, sizeof problem, "%zu allocations in %zu runs; the goal is %ld a run",
                  allocations, iterations, fixture->allocationGoal);
  } else if (test_allocator::live() != liveBefore) {
    std::snprintf(problem, sizeof problem, "%ld blocks not released",
                  test_allocator::live() - liveBefore);
  }
  if (problem[0] != '\0') state.SkipWithError(problem);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture->bytes));
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
  bool smallest = false;
  long iterations = 0;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smallest") == 0) {
      smallest = true;
    } else if (std::strncmp(argv[i], "--iterations=", 13) == 0) {
      iterations = std::atol(argv[i] + 13);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;

  std::size_t count = 0;
  const bench::Subject* const subjects = bench::subjects(count);
  for (std::size_t s = 0; s < count; ++s) {
    const bench::Subject* const subject = &subjects[s];
    const std::string name = std::string(subject->operation) + "/" + subject->implementation;
    benchmark::internal::Benchmark* const registered =
        benchmark::RegisterBenchmark(name.c_str(), measure, subject);
    if (subject->shapes != Shapes::kNone) {
      registered->ArgNames(argumentNames(subject->shapes))
          ->ArgsProduct(argumentValues(subject->shapes, smallest));
    }
    if (iterations > 0) registered->Iterations(iterations);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
