#!/bin/sh
# A caller without DWARF whose debug file, split off as a -dbgsym package
# does it, is found by build-id under the debug directory; a file at that
# path from another build is not read; the debug file, given itself, holds
# no code to locate the calls in; and DWARF damaged after a first good unit
# is not read, whatever that unit said.
# usage: debug_file.sh COMMAND LEGACY-LIBRARY CXX11-LIBRARY LEGACY-CALLER-WITH-DWARF OBJCOPY SCRATCH SIZE
#                      CXX11-CALLER-WITH-DWARF TWO-UNIT-CALLER
set -eu
compat=$1
legacy=$2
cxx11=$3
caller=$4
objcopy=$5
scratch=$6
size=$7
other_build=$8
two_units=$9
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

# Another build's debug file at the caller's build-id path: its DWARF is
# of the C++11 string, and must not decide.
"$objcopy" --only-keep-debug "$other_build" "$debug"
$expect 3 "$stripped: no string ABI shown" "DWARF of $debug not read: its build-id is not the caller's" \
  -- "$compat" --debug-dir "$scratch/root" --library "$cxx11" "$stripped"

cp "$scratch/caller.debug" "$debug"
$expect 0 "$stripped: legacy string ABI (DWARF of $debug: SambaArray of $size bytes (legacy) in 1 unit)" \
  "all exported: served" \
  -- "$compat" --debug-dir="$scratch/root" --library "$legacy" "$stripped"
$expect 1 "not served (it needs the legacy flavour)" \
  -- "$compat" --debug-dir "$scratch/root" --library "$cxx11" "$stripped"
$expect 3 "$debug: separate debug file, no string ABI shown for the code that calls the library" \
  "most likely needs liborvandel0-legacy (the legacy flavour), but not sure: its DWARF records that size, but its calls to the library cannot be located: it holds no code (a separate debug file)" \
  -- "$compat" --library "$legacy" "$debug"

# The second unit's version made one no DWARF has (its unit length is 4
# bytes, the version the 2 after them).
$expect 0 "all exported: served" -- "$compat" --library "$legacy" "$two_units"
info=$(readelf -SW "$two_units" | sed -n 's/.*\] \.debug_info  *PROGBITS  *[0-9a-f]*  *\([0-9a-f]*\) .*/\1/p')
second=$(readelf --debug-dump=info "$two_units" 2>/dev/null |
  sed -n 's/^ *Compilation Unit @ offset \([0-9a-fx]*\):.*/\1/p' | sed -n 2p)
[ -n "$info" ] && [ -n "$second" ] || { echo "FAIL: no second unit in $two_units"; exit 1; }
cp "$two_units" "$scratch/damaged.so"
printf '\143\000' | dd of="$scratch/damaged.so" bs=1 seek=$((0x$info + second + 4)) conv=notrunc 2>/dev/null
$expect 3 "DWARF of $scratch/damaged.so not read: " "cannot tell which flavour it needs" \
  -- "$compat" --library "$legacy" "$scratch/damaged.so"

# Debug sections compressed with zstd, which this libdw may not read, are
# named as such where they are not read, never as no DWARF.
"$objcopy" --compress-debug-sections=zstd "$caller" "$scratch/zstd.so"
if ! "$compat" --library "$legacy" "$scratch/zstd.so" | grep -q "all exported: served"; then
  $expect 3 "DWARF of $scratch/zstd.so not read: its debug section .debug_" "is compressed with zstd" \
    -- "$compat" --library "$legacy" "$scratch/zstd.so"
fi
