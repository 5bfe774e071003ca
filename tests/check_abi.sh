#!/bin/sh
# Fails when the library's ABI differs in any way from the recorded baseline,
# and says how to record it again when the change is intended.
# usage: check_abi.sh LIBRARY BASELINE RECORD-SCRIPT
set -eu
library=$1
baseline=$2
record=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sh "$record" "$library" "$scratch/current.abi"

# --harmless: changes that abidiff would call harmless (a renamed typedef, a
# changed default argument, ...) still change what callers were built
# against; the baseline must follow them on purpose, not by accident.
echo "abidiff --harmless $baseline <abidw of $library, as record.sh writes it>"
if ! abidiff --harmless "$baseline" "$scratch/current.abi"; then
  echo "The ABI of $library differs from $baseline (above)."
  echo "If that change is intended (an incompatible one also moves the soname), record it with:"
  echo "  sh $record $library"
  exit 1
fi
if cmp -s "$baseline" "$scratch/current.abi"; then
  echo "no ABI change; the recording is identical to the baseline"
else
  # Type numbering can move without any ABI change, e.g. when an include
  # is added to a source file.
  echo "no ABI change; the recording differs in form only (record again to tidy: sh $record $library)"
fi
