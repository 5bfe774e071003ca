#!/usr/bin/env bash
# Regenerates the benchmark results of record: builds both flavours' bench
# presets, checks every case, counts every case's instructions under
# callgrind, and rewrites the tables in bench/README.md and the plot
# bench/instructions-per-byte.png (gnuplot: apt-get install gnuplot-nox).
#
#   bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
iterations=10
for preset in bench bench-legacy-abi; do
  cmake --preset "$preset" --fresh >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)" >/dev/null
  binary=build/$preset/bench/orvandel_benchmark
  "$binary" --iterations=1 | (! grep "ERROR OCCURRED")
  echo "counting $("$binary" --benchmark_list_tests | wc -l) cases of $preset under callgrind"
  "$binary" --benchmark_list_tests |
    xargs -P "$(nproc)" -n 4 bench/count.sh "$binary" "$iterations" | sort >"build/$preset/counts.csv"
done
{
  echo "cpu: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
  echo "compiler: $(g++ --version | head -n 1)"
  echo "valgrind: $(valgrind --version)"
  echo "date: $(date -u +%Y-%m-%d)"
} >build/bench/machine.txt
python3 bench/report.py build/bench/counts.csv build/bench-legacy-abi/counts.csv \
  build/bench/machine.txt bench/README.md bench/instructions-per-byte.png
