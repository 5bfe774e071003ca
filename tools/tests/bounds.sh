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
