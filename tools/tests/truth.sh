#!/bin/sh
# Each program run with each flavour, and orvandel-compat against the same
# flavour: a program that fails with a flavour must not get exit 0 for it.
# The programs exit 0 when their object held up (guard bytes, and the
# element list read back as the library wrote it); with VALGRIND (not
# "none"), a run that exits 0 counts as working only if memcheck finds no
# error in it either.
# usage: truth.sh COMMAND LEGACY-LIBRARY CXX11-LIBRARY VALGRIND|none PROGRAM...
set -u
compat=$1
legacy=$2
cxx11=$3
valgrind=$4
shift 4
failed=0
for program in "$@"; do
  failures=0
  for library in "$legacy" "$cxx11"; do
    LD_LIBRARY_PATH=$(dirname "$library") "$program" >/dev/null 2>&1
    ran=$?
    if [ "$ran" -eq 0 ] && [ "$valgrind" != none ]; then
      LD_LIBRARY_PATH=$(dirname "$library") "$valgrind" -q --error-exitcode=99 "$program" \
        >/dev/null 2>&1
      ran=$?
    fi
    "$compat" --porcelain --library "$library" "$program" >/dev/null 2>&1
    told=$?
    echo "$program with $library: runs with status $ran; orvandel-compat exits $told"
    if [ "$ran" -ne 0 ] && [ "$told" -eq 0 ]; then
      echo "FAIL: $program fails with $library, and orvandel-compat says it is served"
      failed=1
    fi
    [ "$ran" -eq 0 ] || failures=$((failures + 1))
  done
  # Each program is built to fail with a flavour: else it shows nothing.
  if [ "$failures" -eq 0 ]; then
    echo "FAIL: $program works with both flavours"
    failed=1
  fi
done
exit $failed
