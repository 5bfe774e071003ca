#!/usr/bin/env bash
# CI step: sanitizers (the whole test suite under ASan+UBSan on i386 and
# x86_64, under TSan on x86_64), the i386 release object's binary and ABI
# checks, the i386 tests under valgrind, and line and branch coverage.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/lib.sh

step "checks: packages"
need cmake make g++ g++-multilib googletest pkg-config binutils \
  libasan8 libubsan1 liblsan0 libtsan2 lib32asan8 lib32ubsan1 \
  valgrind libc6-dbg:i386 abigail-tools gcovr

jobs=$(nproc)
build() {  # build PRESET: configure from scratch (warnings are errors), build
  fresh "$1"
  cmake --build --preset "$1" -j"$jobs"
}

step "checks: AddressSanitizer, UndefinedBehaviorSanitizer and leaks, i386"
build asan-i386
ctest --preset asan-i386

step "checks: AddressSanitizer, UndefinedBehaviorSanitizer and leaks, x86_64"
build asan-native
ctest --preset asan-native

step "checks: ThreadSanitizer, x86_64"
build tsan-native
ctest --preset tsan-native

step "checks: i386 release object: hardening, ABI baseline, valgrind"
# Configured again now that abigail-tools and valgrind are surely there: the
# tests that need them are only defined when they are found.
build i386
ctest --preset i386 -L binary
ctest --preset i386 -R '^abi_baseline$'
ctest --preset valgrind-i386

step "checks: line and branch coverage of src/"
build coverage
cmake --build --preset coverage --target coverage
