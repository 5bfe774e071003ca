#!/bin/sh
# DWARF is read within bounds whatever it claims: a file of tiny units
# stops at the bound on units, and where memory runs out first (under a
# limit set here) libdw's failure, in the child that reads it, gives that
# file a reason, never the command's end: the next file, and a directory
# scan, go on.
# usage: dwarf_bounds.sh COMMAND LIBRARY BRIDGE-WITHOUT-DWARF LINKED-PROGRAM SCRATCH
set -eu
compat=$1
library=$2
bridge=$3
program=$4
scratch=$5
expect="sh $(dirname "$0")/expect.sh"
rm -rf "$scratch"
mkdir -p "$scratch/tree"
# One abbreviation, a compile unit without attributes; units of 12 bytes
# that hold nothing else.
perl -e 'binmode STDOUT; print "\x01\x11\x00\x00\x00\x00"' >"$scratch/abbrev"
perl -e 'binmode STDOUT; my $block = pack("VvVCC", 8, 4, 0, 4, 1) x 65536;
  print $block for 1 .. 5' >"$scratch/info"
tiny=$scratch/tiny-units.so
objcopy --add-section .debug_info="$scratch/info" --add-section .debug_abbrev="$scratch/abbrev" \
  "$bridge" "$tiny"
$expect 3 "$tiny: no string ABI shown" "DWARF of $tiny not read: more than 262144 units" \
  -- "$compat" --library "$library" "$tiny"

# Under a limit on the whole command that leaves the reader too little.
# Where memory runs out (in libdw, which exits, or in the reader's own
# allocation, "out of memory") depends on the build; either way the DWARF
# is not read and the other file is still decided.
limited='ulimit -v 60000 && exec "$@"'
$expect 3 "DWARF of $tiny not read: " "$program: " "served" \
  -- sh -c "$limited" sh "$compat" --library "$library" "$tiny" "$program"
objcopy --strip-debug "$program" "$scratch/tree/a-program"
objcopy --add-section .debug_info="$scratch/info" --add-section .debug_abbrev="$scratch/abbrev" \
  "$scratch/tree/a-program"
cp "$program" "$scratch/tree/b-program"
$expect 0 "$scratch/tree/a-program: " "$scratch/tree/b-program: " "2 ELF files below it" \
  -- sh -c "$limited" sh "$compat" --library "$library" "$scratch/tree"
rm -rf "$scratch"
