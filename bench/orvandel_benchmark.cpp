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

using Rows = std::vector<std::vector<std::int64_t>>;

Rows product(const Rows& ranges) {
  Rows rows = {{}};
  for (const std::vector<std::int64_t>& range : ranges) {
    Rows longer;
    for (const std::vector<std::int64_t>& row : rows) {
      for (const std::int64_t value : range) {
        longer.push_back(row);
        longer.back().push_back(value);
      }
    }
    rows = longer;
  }
  return rows;
}

// The sizes that settings have: elements x bytes per field, none to 16.
const Rows kSettings = {{0, 0}, {1, 8}, {2, 12}, {4, 16}, {8, 24}, {16, 32}};

// One registration: argument names and the rows of values.
struct Registration {
  std::vector<std::string> names;
  Rows rows;
};

std::vector<Registration> registrations(Shapes shapes, bool smallest) {
  const auto first = [smallest](Rows rows) {
    if (smallest) rows.resize(1);
    return rows;
  };
  switch (shapes) {
    case Shapes::kNone:
      return {{{}, {{}}}};
    case Shapes::kList:
      return {{{"elements", "bytes"}, first(product({{1, 8, 64, 512, 4096}, {8, 32}}))},
              {{"typed", "bytes"}, first(kSettings)}};
    case Shapes::kElements:
      return {{{"elements", "bytes"}, first(product({{1, 8, 64, 512, 4096}, {8}}))},
              {{"typed", "bytes"}, first(kSettings)}};
    case Shapes::kRemoveChars:
      return {{{"bytes", "pattern"}, first(product({{64, 512, 4096, 32768}, {1, 2}}))}};
    case Shapes::kTypedRemoveChars: {
      Rows rows;
      for (const std::vector<std::int64_t>& setting : kSettings) {
        for (const std::int64_t pattern : {1, 2}) rows.push_back({setting[0], setting[1], pattern});
      }
      return {{{"typed", "bytes", "pattern"}, first(rows)}};
    }
    case Shapes::kStrip: {
      Rows rows = product({{12, 64}, {0, 2}});
      rows.push_back({12, 6});  // blanks only
      return {{{"bytes", "blanks"}, first(rows)}};
    }
  }
  return {};
}

// The only function whose instructions callgrind counts (bench/count.sh,
// --toggle-collect): the measured call and nothing around it. The call's own
// cost is the "baseline" case, which bench/report.py takes off every count.
__attribute__((noinline, noclone)) void runMeasured(bench::Fixture& fixture) { fixture.run(); }

// The arguments of a case: its values, and for the list shapes whether the
// text is typed.
struct Case {
  const bench::Subject* subject;
  std::size_t values;
  bool typed;
};

void measure(benchmark::State& state, Case which) {
  const bench::Subject* const subject = which.subject;
  long arguments[3] = {};
  for (std::size_t i = 0; i < which.values; ++i) {
    arguments[i] = static_cast<long>(state.range(static_cast<int>(i)));
  }
  if (subject->shapes == Shapes::kList || subject->shapes == Shapes::kElements) {
    arguments[2] = which.typed ? 1 : 0;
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
    for (const Registration& registration : registrations(subject->shapes, smallest)) {
      const Case which{subject, registration.names.size(),
                       !registration.names.empty() && registration.names[0] == "typed"};
      benchmark::internal::Benchmark* const registered =
          benchmark::RegisterBenchmark(name.c_str(), measure, which);
      if (!registration.names.empty()) registered->ArgNames(registration.names);
      for (const std::vector<std::int64_t>& row : registration.rows) {
        if (!row.empty()) registered->Args(row);
      }
      if (iterations > 0) registered->Iterations(iterations);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
