#!/bin/sh
# Records the ABI of an i386 release library (its exported symbols and the
# types they use, read from the debug information) as the baseline beside
# this script that the test abi_baseline compares every i386 build with:
# libOrvandel.so.0.abi for the C++11 flavour, libOrvandel.so.0-legacy.abi
# for the legacy one. Record again, and commit the baselines with the change
# that caused them, when abi_baseline asks for it: after an intended change
# of the ABI (an incompatible one also moves the soname), or when a change
# that keeps the ABI alters the recording's form (a new source file).
#
#   cmake --workflow --preset i386 --fresh && sh abi/record.sh
#   cmake --workflow --preset i386-legacy-abi --fresh &&
#     sh abi/record.sh build/i386-legacy-abi/libOrvandel.so.0
#
# usage: record.sh [LIBRARY [OUTPUT]]
#   LIBRARY defaults to build/i386/libOrvandel.so.0, OUTPUT to the baseline
#   of the library's flavour.
#
# The result does not depend on the build's or the tree's path: no corpus or
# compilation paths, no source locations, only the types the public header
# declares or reaches. Type ids are hashes of the types, not numbers in the
# order met, so that a change that leaves the ABI alone (a new source file,
# a new include) leaves the recording alone too, or changes a few lines.
# Recording the committed baseline also writes abi/recorded-with: the
# compiler (as the debug information names it, with its options) and abidw
# that made it. With that same toolchain, recording today's sources must
# reproduce the baseline byte for byte (abi_baseline checks it).
set -eu
tree=$(cd "$(dirname "$0")/.." && pwd)
library=${1:-$tree/build/i386/libOrvandel.so.0}
if [ -n "${2:-}" ]; then
  output=$2
elif nm -D --defined-only "$library" | grep -q ' _ZN10SambaArray3addESs$'; then
  output=$tree/abi/libOrvandel.so.0-legacy.abi  # add(std::string) of the old string
else
  output=$tree/abi/libOrvandel.so.0.abi
fi

# Without debug information abidw would silently record the symbols alone.
if ! readelf -S -W "$library" | grep -q ' \.debug_info '; then
  echo "$library has no debug information: build it with this tree's flags (-g)" >&2
  exit 1
fi
abidw --no-corpus-path --no-comp-dir-path --no-show-locs --drop-private-types \
  --type-id-style hash \
  --headers-dir "$tree/include/orvandel" --out-file "$output" "$library"
if [ -z "${2:-}" ]; then
  sh "$tree/abi/toolchain.sh" "$library" >"$tree/abi/recorded-with"
fi
