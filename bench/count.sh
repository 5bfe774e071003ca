#!/usr/bin/env bash
# Counts the instructions of benchmark cases under callgrind: the figures of
# record, which the machine's load does not change (bench/README.md).
#
#   bench/count.sh BINARY ITERATIONS CASE...
#
# Runs BINARY once per CASE (a full benchmark name), with that case alone,
# exactly ITERATIONS times, under callgrind with collection on inside
# runMeasured only, and prints "CASE,instructions,allocations", both per
# iteration.
set -euo pipefail
binary=$1 iterations=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in "$@"; do
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*runMeasured*' \
    --callgrind-out-file="$work/callgrind" "$binary" --iterations="$iterations" \
    --benchmark_filter="^$name(/iterations:$iterations)?\$" --benchmark_format=json >"$work/json" 2>"$work/log" ||
    true
  awk -v name="$name" -v iterations="$iterations" '
    FILENAME ~ /callgrind$/ && /^(summary|totals):/ { instructions = $2 }
    FILENAME ~ /json$/ && /"allocs"/ { gsub(/[",]/, ""); allocations = $2 }
    END {
      if (instructions == "" || allocations == "") exit 1
      printf "%s,%.1f,%g\n", name, instructions / iterations, allocations
    }' "$work/callgrind" "$work/json" || {
    echo "count.sh: no count for $name" >&2
    cat "$work/log" "$work/json" >&2
    exit 1
  }
done
