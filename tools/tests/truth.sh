#!/bin/sh
# Each program run with each flavour, and orvandel-compat against the same
# flavour: a program that fails with a flavour must not get exit 0 for it.
# The programs exit 0 when their object held up (guard bytes, and the
# element list read back as the library wrote it).
# usage: truth.sh COMMAND LEGACY-LIBRARY CXX11-LIBRARY PROGRAM...
set -u
compat=$1
legacy=$2
cxx11=$3
shift 3
failed=0
for program in "$@"; do
  for library in "$legacy" "$cxx11"; do
    LD_LIBRARY_PATH=$(dirname "$library") "$program" >/dev/null 2>&1
    ran=$?
    "$compat" --porcelain --library "$library" "$program" >/dev/null 2>&1
    told=$?
    echo "$program with $library: runs with status $ran; orvandel-compat exits $told"
    if [ "$ran" -ne 0 ] && [ "$told" -eq 0 ]; then
      echo "FAIL: $program fails with $library, and orvandel-compat says it is served"
      failed=1
    fi
  done
done
exit $failed
