#!/bin/sh
# Runs COMMAND and fails unless it exits with STATUS and its output (stdout
# and stderr together) contains every TEXT, each as a fixed string.
# usage: expect.sh STATUS [TEXT...] -- COMMAND [ARGUMENT...]
set -u
expected=$1
shift
texts=$(mktemp)
output=$(mktemp)
trap 'rm -f "$texts" "$output"' EXIT
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  printf '%s\n' "$1" >>"$texts"
  shift
done
shift
"$@" >"$output" 2>&1
status=$?
cat "$output"
failed=0
if [ "$status" -ne "$expected" ]; then
  echo "FAIL: exit status $status, expected $expected"
  failed=1
fi
while IFS= read -r text; do
  if ! grep -qF -- "$text" "$output"; then
    echo "FAIL: output lacks: $text"
    failed=1
  fi
done <"$texts"
exit $failed
