#!/bin/sh
# A verdict against what running shows: the caller is run with each
# flavour (the library's directory first in LD_LIBRARY_PATH), and the
# command must exit 0 only for a flavour it ran with, and 1 (not served)
# only for one it failed with; each status must be the one expected.
# usage: truth_status.sh COMMAND LEGACY-LIBRARY C++11-LIBRARY STATUS-LEGACY STATUS-C++11 FILE [RUN...]
# RUN is the command that runs the caller (by default FILE itself); it
# exits 0 when the caller worked.
set -u
compat=$1
shift
libraries="$1 $2"
shift 2
statuses="$1 $2"
shift 2
file=$1
shift
[ $# -gt 0 ] || set -- "$file"
failed=0
for flavour in legacy cxx11; do
  case $flavour in
    legacy) library=${libraries% *} expected=${statuses% *} ;;
    cxx11) library=${libraries#* } expected=${statuses#* } ;;
  esac
  LD_LIBRARY_PATH=$(dirname "$library") "$@" >/dev/null 2>&1
  ran=$?
  "$compat" --library "$library" "$file"
  status=$?
  echo "with the $flavour flavour: the caller exits $ran, the command $status"
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: exit status $status with the $flavour flavour, expected $expected"
    failed=1
  fi
  if [ "$status" -eq 0 ] && [ "$ran" -ne 0 ]; then
    echo "FAIL: served by the $flavour flavour, with which it fails"
    failed=1
  fi
  if [ "$status" -eq 1 ] && [ "$ran" -eq 0 ]; then
    echo "FAIL: not served by the $flavour flavour, with which it works"
    failed=1
  fi
done
exit $failed
