#!/usr/bin/env bash
# Regenerates every benchmark result: builds both benchmark presets from
# scratch, runs Google Benchmark (x86_64, repetitions, JSON), counts
# instructions with callgrind (i386, the figures of record), counts
# allocations, and redraws the plot.
#
#   bench/run.sh [BUILD_ROOT]   (default: build; results go to bench/results)
#
# Outputs: bench/results/{counts.csv,counts.md,allocations.csv,
# wall.json,machine.txt}, bench/instructions-per-byte.png, and the table
# and machine in bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-build}
results=bench/results
mkdir -p "$results"

for preset in bench bench-i386; do
  rm -rf "$root/$preset"
  cmake --preset "$preset" -B "$root/$preset" >/dev/null
  cmake --build "$root/$preset" -j"$(nproc)"
done

# Every peer and floor must give the library's result before it is timed.
"$root/bench-i386/bench/orvandel_count" --check
"$root/bench/bench/orvandel_count" --check

{
  echo "cpu: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
  echo "cores: $(nproc)"
  echo "compiler: $(g++ --version | head -n 1)"
  echo "valgrind: $(valgrind --version)"
  echo "date: $(date -u +%Y-%m-%d)"
} >"$results/machine.txt"

bench/callgrind_table.sh "$root/bench-i386/bench/orvandel_count" "$results"
bench/results_table.sh "$results/counts.csv" >"$results/counts.md"
"$root/bench-i386/bench/orvandel_alloc" --allocations >"$results/allocations.csv"
bench/plot.sh "$results/counts.csv" bench/instructions-per-byte.png

# The README carries the latest table and machine between markers.
splice() {
  awk -v file="$1" -v name="$2" '
    $0 == "<!-- begin " name " -->" { print; if (name ~ /txt$/) print "```"
      while ((getline line < file) > 0) print line; if (name ~ /txt$/) print "```"; skipping = 1; next }
    $0 == "<!-- end " name " -->" { skipping = 0 }
    !skipping' bench/README.md >bench/README.md.new
  mv bench/README.md.new bench/README.md
}
splice "$results/counts.md" counts.md
splice "$results/machine.txt" machine.txt

"$root/bench/bench/orvandel_benchmarks" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=console \
  --benchmark_out_format=json --benchmark_out="$results/wall.json"
echo "results in $results, plot in bench/instructions-per-byte.png"
