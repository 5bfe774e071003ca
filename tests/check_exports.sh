#!/bin/sh
# Fails unless the library's defined dynamic symbols are exactly the list.
# usage: check_exports.sh LIBRARY EXPECTED-LIST
set -eu
library=$1
expected=$2
actual=$(nm -D --defined-only --format=posix "$library" | cut -d' ' -f1 | LC_ALL=C sort)
if ! differences=$(printf '%s\n' "$actual" | LC_ALL=C diff -u "$expected" -); then
  echo "exported symbols of $library differ from $expected (- missing, + extra):"
  printf '%s\n' "$differences"
  exit 1
fi
echo "$(printf '%s\n' "$actual" | wc -l) symbols exported, as listed"
