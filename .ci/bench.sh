#!/usr/bin/env bash
# CI step: bench. Builds both benchmark presets from scratch with warnings as
# errors and runs every case once at its smallest input: the callgrind
# driver under valgrind (i386), the agreement and allocation checks, and the
# Google Benchmark binary for one short run (x86_64). No timing is asserted.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/lib.sh

need cmake make g++ g++-multilib valgrind libboost-dev libbenchmark-dev libabsl-dev libabsl-dev:i386

fresh bench
cmake --build build/bench -j"$(nproc)"
fresh bench-i386
cmake --build build/bench-i386 -j"$(nproc)"

build/bench-i386/bench/orvandel_count --check
build/bench/bench/orvandel_count --check
build/bench-i386/bench/orvandel_alloc --allocations --smallest >/dev/null
smoke=$(mktemp -d)
trap 'rm -rf "$smoke"' EXIT
bench/callgrind_table.sh build/bench-i386/bench/orvandel_count "$smoke" --smallest
bench/results_table.sh "$smoke/counts.csv" >/dev/null
build/bench/bench/orvandel_benchmarks --benchmark_filter='/(short|field|[a-zA-Z]+/-+/1KiB)/' \
  --benchmark_min_time=0.001 >/dev/null
echo "bench: $(($(wc -l <"$smoke/counts.csv") - 1)) cases counted"
