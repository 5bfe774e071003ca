// Runs the case table for callgrind, one operation at a time: collection is
// switched on around the measured call only, and each case ends with a dump
// labelled "operation|input|implementation|input bytes|runs", which
// bench/callgrind_table.sh turns into instruction counts.
//
//   valgrind --tool=callgrind --collect-atstart=no orvandel_count [--smallest] [--filter=TEXT]
//   orvandel_count --check        every implementation gives the library's result
//   orvandel_alloc --allocations  allocations and peak heap of each case (CSV)

#include <valgrind/callgrind.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cases.h"

#if ORVANDEL_BENCH_COUNT_ALLOCATIONS
#include <malloc.h>

#include <algorithm>

// Every allocation of the process goes through these, operator new and
// strdup included; they count only while a case's operation runs. Sizes are
// the usable sizes, so that a block is counted the same when it goes.
extern "C" {
void* __libc_malloc(std::size_t bytes);
void* __libc_calloc(std::size_t count, std::size_t bytes);
void* __libc_realloc(void* block, std::size_t bytes);
void* __libc_memalign(std::size_t alignment, std::size_t bytes);
void __libc_free(void* block);
}

namespace {

struct Tally {
  bool counting = false;
  std::size_t allocations = 0;
  std::size_t releases = 0;
  long long current = 0;
  long long peak = 0;
};
Tally tally;

void noteAllocation(void* block) {
  if (block == nullptr || !tally.counting) return;
  ++tally.allocations;
  tally.current += static_cast<long long>(malloc_usable_size(block));
  tally.peak = std::max(tally.peak, tally.current);
}

void noteRelease(void* block) {
  if (block == nullptr || !tally.counting) return;
  ++tally.releases;
  tally.current -= static_cast<long long>(malloc_usable_size(block));
}

}  // namespace

extern "C" {
void* malloc(std::size_t bytes) {
  void* block = __libc_malloc(bytes);
  noteAllocation(block);
  return block;
}
void* calloc(std::size_t count, std::size_t bytes) {
  void* block = __libc_calloc(count, bytes);
  noteAllocation(block);
  return block;
}
void* realloc(void* old, std::size_t bytes) {
  noteRelease(old);
  void* block = __libc_realloc(old, bytes);
  noteAllocation(block);
  return block;
}
void* memalign(std::size_t alignment, std::size_t bytes) {
  void* block = __libc_memalign(alignment, bytes);
  noteAllocation(block);
  return block;
}
void* aligned_alloc(std::size_t alignment, std::size_t bytes) { return memalign(alignment, bytes); }
int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) {
  *out = memalign(alignment, bytes);
  return *out == nullptr ? 12 /* ENOMEM */ : 0;
}
void free(void* block) {
  noteRelease(block);
  __libc_free(block);
}
}
#endif

namespace {

struct Options {
  bool check = false;
  bool allocations = false;
  bool smallest = false;
  bool list = false;
  std::string filter;
};

bool selected(const bench::Case& measured, const Options& options) {
  if (measured.operation == "baseline") return true;  // every count is net of it
  if (options.smallest && !bench::isSmallest(measured)) return false;
  return options.filter.empty() || measured.label().find(options.filter) != std::string::npos;
}

// Enough runs to average out the allocator's state on small inputs; one
// run of a large input is already millions of instructions.
int runsFor(const bench::Case& measured) {
  if (measured.operation == "removeChars" && measured.implementation == "literal" &&
      measured.inputBytes > 2048) {
    return 1;
  }
  if (measured.inputBytes <= 2048) return 20;
  if (measured.inputBytes <= 65536) return 3;
  return 1;
}

void count(const bench::Case& measured) {
  const int runs = runsFor(measured);
  if (runs > 1) {  // the first call of anything pays for one-time set-up
    bench::Fixture fixture;
    measured.prepare(fixture);
    measured.measure(fixture);
  }
  for (int run = 0; run < runs; ++run) {
    bench::Fixture fixture;
    measured.prepare(fixture);
    CALLGRIND_TOGGLE_COLLECT;
    measured.measure(fixture);
    CALLGRIND_TOGGLE_COLLECT;
  }
  const std::string label =
      measured.label() + "|" + std::to_string(measured.inputBytes) + "|" + std::to_string(runs);
  CALLGRIND_DUMP_STATS_AT(label.c_str());
}

// Agreement: each implementation's result must be the library's.
int check(const std::vector<bench::Case>& cases, const Options& options) {
  std::map<std::string, std::string> expected;
  int failures = 0;
  int checked = 0;
  for (const bench::Case& measured : cases) {
    if (!selected(measured, options)) continue;
    bench::Fixture fixture;
    measured.prepare(fixture);
    measured.measure(fixture);
    ++checked;
    if (!measured.result) continue;
    const std::string key = measured.operation + "|" + measured.input;
    const std::string result = measured.result(fixture);
    if (measured.implementation == "library") {
      expected[key] = result;
    } else if (expected.count(key) == 0 || expected[key] != result) {
      std::printf("DIFFERS %s\n", measured.label().c_str());
      ++failures;
    }
  }
  std::printf("%d cases run, %d results differ from the library's\n", checked, failures);
  return failures == 0 ? 0 : 1;
}

#if ORVANDEL_BENCH_COUNT_ALLOCATIONS
std::size_t longStrings(const std::list<std::string>& elements, std::size_t skip) {
  std::size_t count = 0;
  for (const std::string& element : elements) {
    if (skip != 0) {
      --skip;
      continue;
    }
    count += element.size() > std::string().capacity() ? 1 : 0;
  }
  return count;
}

// What the library promises about its allocations; empty when it keeps it.
std::string broken(const bench::Case& measured, const bench::Fixture& fixture) {
  const std::size_t made = tally.allocations;
  std::size_t allowed = 0;
  if (measured.operation == "parse" || measured.operation == "splitArrayStr") {
    const std::size_t before = measured.operation == "parse" ? 0 : 6;
    const std::list<std::string>& elements = fixture.array->elementList;
    allowed = elements.size() - before + longStrings(elements, before);
  } else if (measured.operation == "toString") {
    allowed = fixture.rendered.size() > std::string().capacity() ? 1 : 0;
  } else if (measured.operation.rfind("toArray", 0) == 0) {
    allowed = fixture.array->elementList.size() + 1;
  }
  if (made == allowed) return {};
  return "expected " + std::to_string(allowed);
}

int allocations(const std::vector<bench::Case>& cases, const Options& options) {
  int failures = 0;
  std::printf("operation,input,implementation,allocations,releases,peak bytes,library promise\n");
  for (const bench::Case& measured : cases) {
    if (!selected(measured, options) || measured.operation == "baseline") continue;
    bench::Fixture fixture;
    measured.prepare(fixture);
    tally = Tally{};
    tally.counting = true;
    measured.measure(fixture);
    tally.counting = false;
    std::string verdict;
    if (measured.implementation == "library") {
      verdict = broken(measured, fixture);
      if (!verdict.empty()) ++failures;
      verdict = verdict.empty() ? "kept" : "BROKEN: " + verdict;
    }
    std::printf("%s,%s,%s,%zu,%zu,%lld,%s\n", measured.operation.c_str(), measured.input.c_str(),
                measured.implementation.c_str(), tally.allocations, tally.releases, tally.peak,
                verdict.c_str());
  }
  return failures == 0 ? 0 : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--check") {
      options.check = true;
    } else if (argument == "--allocations") {
      options.allocations = true;
    } else if (argument == "--smallest") {
      options.smallest = true;
    } else if (argument == "--list") {
      options.list = true;
    } else if (argument.rfind("--filter=", 0) == 0) {
      options.filter = argument.substr(9);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--check | --allocations | --list] [--smallest] [--filter=TEXT]\n",
                   argv[0]);
      return 2;
    }
  }

  const std::vector<bench::Case> cases = bench::makeCases();
  if (options.list) {
    for (const bench::Case& measured : cases) {
      if (selected(measured, options)) std::printf("%s\n", measured.label().c_str());
    }
    return 0;
  }
  if (options.check) return check(cases, options);
  if (options.allocations) {
#if ORVANDEL_BENCH_COUNT_ALLOCATIONS
    return allocations(cases, options);
#else
    std::fprintf(stderr, "allocations are counted by orvandel_alloc\n");
    return 2;
#endif
  }
  for (const bench::Case& measured : cases) {
    if (selected(measured, options)) count(measured);
  }
  return 0;
}
