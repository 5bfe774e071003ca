#!/usr/bin/env bash
# Regenerates the benchmark results of record: builds both flavours' bench
# presets, checks every case, counts every case's instructions under
# callgrind, and rewrites the tables in bench/README.md and the plot
# bench/instructions-per-byte.png (gnuplot: apt-get install gnuplot-nox).
#
#   bench/run.sh [BUILD_ROOT]     builds in BUILD_ROOT/bench and
#                                 BUILD_ROOT/bench-legacy-abi (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-build}
iterations=10
for preset in bench bench-legacy-abi; do
  cmake --preset "$preset" -B "$root/$preset" --fresh >/dev/null
  cmake --build "$root/$preset" -j"$(nproc)" >/dev/null
  binary=$root/$preset/bench/orvandel_benchmark
  "$binary" --iterations=1 | (! grep "ERROR OCCURRED")
  echo "counting $("$binary" --benchmark_list_tests | wc -l) cases of $preset under callgrind"
  "$binary" --benchmark_list_tests |
    xargs -P "$(nproc)" -n 4 bench/count.sh "$binary" "$iterations" | sort >"$root/$preset/counts.csv"
done
{
  echo "cpu: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
  echo "compiler: $(g++ --version | head -n 1)"
  echo "valgrind: $(valgrind --version)"
  echo "date: $(date -u +%Y-%m-%d)"
} >"$root/bench/machine.txt"
python3 bench/report.py "$root/bench/counts.csv" "$root/bench-legacy-abi/counts.csv" \
  "$root/bench/machine.txt" bench/README.md bench/instructions-per-byte.png
