#!/usr/bin/env bash
# CI step: build the libFuzzer targets from scratch for i386 (the shipped
# architecture), replay their seed corpora, then fuzz each for a bounded time.
# Any crash, sanitizer report or broken invariant fails the step.
#
# ORVANDEL_FUZZ_SECONDS (default 30) is the time per target;
# ORVANDEL_FUZZ_BUILD_DIR (default build/fuzz) the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/lib.sh

need clang libclang-rt-14-dev g++-multilib cmake make

root=$PWD
build=${ORVANDEL_FUZZ_BUILD_DIR:-build/fuzz}
seconds=${ORVANDEL_FUZZ_SECONDS:-30}

rm -rf "$build"
cmake --preset fuzz -B "$build" --toolchain cmake/i386-linux-gnu.cmake -DORVANDEL_WERROR=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build/fuzz" --output-on-failure

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
artifacts="$root/$build/artifacts"
mkdir -p "$artifacts"
workspace=$(mktemp -d)
trap 'rm -rf "$workspace"' EXIT
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  # New inputs go to a scratch copy, so the committed corpus stays as it is.
  cp -r "$corpus" "$workspace/$target"
  echo "== $target: ${seconds}s"
  if ! "$root/$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$workspace/$target" 2>"$workspace/$target.log"; then
    tail -n 60 "$workspace/$target.log"
    echo "== $target failed; its input is saved in $artifacts"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$workspace/$target.log"
done
