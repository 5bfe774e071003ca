#!/bin/sh
# The command reads what it needs of a file, never the whole file: under an
# address-space limit far below their sizes, it reads files of exactly
# 1 GiB and of 5 GiB (sparse copies of a caller, zeros after its bytes),
# DWARF included. A failed write to a closed pipe is an error like a full
# disk's.
# usage: bounds.sh COMMAND LIBRARY CALLER-WITH-DWARF SCRATCH
set -eu
compat=$1
library=$2
caller=$3
scratch=$4
expect="sh $(dirname "$0")/expect.sh"
rm -rf "$scratch"
mkdir -p "$scratch"
# Names the library lacks are listed within bounds, whatever their size: a
# name of 60 MiB, and names that share the bytes of a 64 MiB string table,
# are neither printed nor kept whole (each once took its size, or more).
perl -e 'print "\0_ZN10SambaArray" . ("x" x (60 << 20)) . "Ev\0"' >"$scratch/long.strings"
perl "$(dirname "$0")/long_names.pl" "$scratch/long.o" "$scratch/long.strings" 1
perl -e 'print "\0" . ("_ZN10SambaArray" x int(((64 << 20) - 16) / 15)) . "4sizeEv\0"' \
  >"$scratch/shared.strings"
perl "$(dirname "$0")/long_names.pl" "$scratch/shared.o" "$scratch/shared.strings" 1 16 31
rm -f "$scratch"/*.strings
for object in long shared; do
  (
    ulimit -v 163840 # KiB: 160 MiB, for a string table of up to 64 MiB
    status=0
    "$compat" --library "$library" "$scratch/$object.o" >"$scratch/$object.out" 2>&1 || status=$?
    echo $status >"$scratch/$object.status"
  )
  cat "$scratch/$object.out" | cut -c1-300
  bytes=$(wc -c <"$scratch/$object.out")
  if [ "$(cat "$scratch/$object.status")" -ne 1 ] || [ "$bytes" -gt 16384 ]; then
    echo "FAIL: $object.o: exit status $(cat "$scratch/$object.status"), $bytes bytes printed"
    exit 1
  fi
done
grep -qF "    and 1 more (1 longer than 1024 bytes)" "$scratch/long.out" || {
  echo "FAIL: the name of 60 MiB is not counted"
  exit 1
}
rm -f "$scratch"/long.* "$scratch"/shared.*

for size in 1073741824 5368709120; do
  cp "$caller" "$scratch/caller-$size"
  truncate -s "$size" "$scratch/caller-$size"
done
ulimit -v 65536  # KiB: 64 MiB
$expect 0 "$scratch/caller-1073741824: " "$scratch/caller-5368709120: " \
  "DWARF of $scratch/caller-5368709120: SambaArray of" "all exported: served" \
  -- "$compat" --library "$library" "$scratch/caller-1073741824" "$scratch/caller-5368709120"
rm -f "$scratch"/caller-*

# Standard output a pipe whose reading end is already closed.
$expect 2 "orvandel-compat: write error on standard output: Broken pipe" \
  -- perl -e 'pipe(my $r, my $w) or die; close $r; open(STDOUT, ">&", $w) or die; exec @ARGV' \
  "$compat" --library "$library" "$caller"

# Names are decided on as they are mangled, never demangled, so that no
# crafted name can cost more than its bytes.
if readelf --dyn-syms -W "$compat" | grep -q __cxa_demangle; then
  echo "FAIL: the command demangles names"
  exit 1
fi
