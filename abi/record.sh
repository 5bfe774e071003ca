#!/bin/sh
# Records the ABI of the i386 release library (its exported symbols and the
# types they use, read from the debug information) as libOrvandel.so.0.abi
# beside this script: the baseline that the test abi_baseline compares every
# i386 build with. Record again only for an intended change of the ABI,
# which moves the soname too.
#
#   cmake --preset i386 && cmake --build --preset i386 && sh abi/record.sh
#
# usage: record.sh [LIBRARY [OUTPUT]]
#   LIBRARY defaults to build/i386/libOrvandel.so.0, OUTPUT to the baseline.
# The result does not depend on the build's or the tree's path: no corpus or
# compilation paths, no source locations, only the types the public header
# declares or reaches.
set -eu
tree=$(cd "$(dirname "$0")/.." && pwd)
library=${1:-$tree/build/i386/libOrvandel.so.0}
output=${2:-$tree/abi/libOrvandel.so.0.abi}

# Without debug information abidw would silently record the symbols alone.
if ! readelf -S -W "$library" | grep -q ' \.debug_info '; then
  echo "$library has no debug information: build it with this tree's flags (-g)" >&2
  exit 1
fi
abidw --no-corpus-path --no-comp-dir-path --no-show-locs --drop-private-types \
  --headers-dir "$tree/include/orvandel" --out-file "$output" "$library"
