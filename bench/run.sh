#!/usr/bin/env bash
# Measures everything bench/README.md reports: builds both flavours' bench
# presets, checks every case, counts every case's instructions under
# callgrind, and writes the report into the build tree: BUILD_ROOT/bench/
# README.md (bench/README.md with its tables rewritten) and
# BUILD_ROOT/bench/instructions-per-byte.png (gnuplot: apt-get install
# gnuplot-nox). The tracked files change only with --update, which copies
# both over bench/README.md and bench/instructions-per-byte.png.
#
#   bench/run.sh [--update] [BUILD_ROOT]   builds in BUILD_ROOT/bench and
#                                          BUILD_ROOT/bench-legacy-abi (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
update=no
if [ "${1:-}" = --update ]; then
  update=yes
  shift
fi
root=${1:-build}
iterations=10

# A count depends on where the program's stack starts, which the sizes of its
# environment, its working directory and its own path move by a few
# instructions here and there. The counts run with no environment but PATH,
# from a directory of a fixed length, through a link there, so that they are
# the same from one run, shell or checkout to the next.
place=$(mktemp -d /tmp/orvandel-bench.XXXXXXXX)
trap 'rm -rf "$place"' EXIT
count=$PWD/bench/count.sh

for preset in bench bench-legacy-abi; do
  cmake --preset "$preset" -B "$root/$preset" --fresh >/dev/null
  cmake --build "$root/$preset" -j"$(nproc)" >/dev/null
  binary=$root/$preset/bench/orvandel_benchmark
  "$binary" --iterations=1 | (! grep "ERROR OCCURRED")
  echo "counting $("$binary" --benchmark_list_tests | wc -l) cases of $preset under callgrind"
  ln -sfn "$(readlink -f "$binary")" "$place/orvandel_benchmark"
  "$binary" --benchmark_list_tests |
    (cd "$place" && env -i PATH=/usr/bin:/bin xargs -P "$(nproc)" -n 4 bash "$count" ./orvandel_benchmark "$iterations") |
    sort >"$root/$preset/counts.csv"
done
{
  echo "cpu: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
  echo "compiler: $(g++ --version | head -n 1)"
  echo "valgrind: $(valgrind --version)"
  echo "date: $(date -u +%Y-%m-%d)"
} >"$root/bench/machine.txt"
report=$root/bench
cp bench/README.md "$report/README.md"
rm -f "$report/instructions-per-byte.png"
python3 bench/report.py "$root/bench/counts.csv" "$root/bench-legacy-abi/counts.csv" \
  "$root/bench/machine.txt" "$report/README.md" "$report/instructions-per-byte.png"
written=("$report/README.md")
[ ! -e "$report/instructions-per-byte.png" ] || written+=("$report/instructions-per-byte.png")
if [ "$update" = yes ]; then
  cp "${written[@]}" bench/
  echo "updated bench/ with ${written[*]}"
else
  echo "wrote ${written[*]}; against bench/README.md:"
  git diff --no-index --stat bench/README.md "$report/README.md" || true
  echo "bench/run.sh --update writes them into bench/"
fi
