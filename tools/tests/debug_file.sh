#!/bin/sh
# A caller without DWARF whose debug file, split off as a -dbgsym package
# does it, is found by build-id under the debug directory; and the debug
# file, given itself, is read as a separate debug file.
# usage: debug_file.sh COMMAND LEGACY-LIBRARY CXX11-LIBRARY LEGACY-CALLER-WITH-DWARF OBJCOPY SCRATCH SIZE
set -eu
compat=$1
legacy=$2
cxx11=$3
caller=$4
objcopy=$5
scratch=$6
size=$7
expect="sh $(dirname "$0")/expect.sh"
rm -rf "$scratch"
mkdir -p "$scratch"
stripped=$scratch/caller.so
"$objcopy" --only-keep-debug --compress-debug-sections=zlib "$caller" "$scratch/caller.debug"
"$objcopy" --strip-debug "$caller" "$stripped"
id=$(readelf -n "$caller" | sed -n 's/^ *Build ID: *//p')
debug=$scratch/root/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug

$expect 3 "$stripped: no string ABI shown" "no DWARF, and no debug file $debug" \
  -- "$compat" --debug-dir "$scratch/root" --library "$legacy" "$stripped"
# The compiler .comment names is context, not evidence.
perl -pe 's/GCC: \([^)\0]*\) [0-9][^\0]*/"GCC: (GNU) 4.8.5" . ("\0" x (length($&) - 16))/ge' \
  "$stripped" >"$scratch/old-gcc.so"
$expect 3 "$scratch/old-gcc.so: no string ABI shown" \
  "    compiled by (.comment): GCC: (GNU) 4.8.5 (a g++ before 5: it had only the legacy string)" \
  -- "$compat" --debug-dir "$scratch/root" --library "$legacy" "$scratch/old-gcc.so"
mkdir -p "$(dirname "$debug")"
cp "$scratch/caller.debug" "$debug"
$expect 0 "$stripped: legacy string ABI (DWARF of $debug: SambaArray of $size bytes (legacy) in 1 unit)" \
  "all exported: served" \
  -- "$compat" --debug-dir="$scratch/root" --library "$legacy" "$stripped"
$expect 1 "not served (it needs the legacy flavour)" \
  -- "$compat" --debug-dir "$scratch/root" --library "$cxx11" "$stripped"
$expect 0 "$debug: separate debug file, legacy string ABI" "all exported: served" \
  -- "$compat" --library "$legacy" "$debug"
