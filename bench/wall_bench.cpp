// Wall-clock times of the case table with Google Benchmark (x86_64 only:
// Debian ships the library for x86_64). Each iteration prepares a batch of
// fixtures untimed, then times the batch's measured operations together, so
// that the clock's own cost stays small next to operations of nanoseconds.
// The reported time is per operation. Instruction counts from the callgrind
// driver remain the figures of record; these show the same order on a real
// machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "cases.h"

namespace {

std::size_t batchFor(const bench::Case& measured) {
  return std::clamp<std::size_t>(65536 / std::max<std::size_t>(measured.inputBytes, 1), 1, 256);
}

// Bounded by the untimed preparation, which can cost far more than the
// timed call (a 100,000-element list built for one isPresent).
benchmark::IterationCount iterationsFor(const bench::Case& measured, std::size_t batch) {
  if (measured.operation == "removeChars" && measured.implementation == "literal" &&
      measured.inputBytes > 2048) {
    return 3;
  }
  const std::size_t work = std::max<std::size_t>(measured.inputBytes, 64) * batch;
  return static_cast<benchmark::IterationCount>(std::clamp<std::size_t>(4000000 / work, 3, 2000));
}

void run(benchmark::State& state, const bench::Case* measured, std::size_t batch) {
  for (auto _ : state) {
    auto fixtures = std::make_unique<bench::Fixture[]>(batch);
    for (std::size_t i = 0; i < batch; ++i) measured->prepare(fixtures[i]);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < batch; ++i) measured->measure(fixtures[i]);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(fixtures.get());
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count() /
                           static_cast<double>(batch));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(measured->inputBytes));
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<bench::Case> cases = bench::makeCases();
  for (const bench::Case& measured : cases) {
    if (measured.operation == "baseline") continue;
    std::string name = measured.operation + "/" + measured.input + "/" + measured.implementation;
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::size_t batch = batchFor(measured);
    benchmark::RegisterBenchmark(name.c_str(), run, &measured, batch)
        ->UseManualTime()
        ->Iterations(iterationsFor(measured, batch))
        ->Unit(benchmark::kNanosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
