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
# With the toolchain that recorded the baseline, a recording of these
# sources must be the baseline itself, so that a real change of the ABI shows
# as a small diff of it. Another compiler, other options or another abidw
# may write the same ABI differently: abidiff above is the gate then.
recordedWith=$(dirname "$record")/recorded-with
toolchain=$(sh "$(dirname "$record")/toolchain.sh" "$library")
if cmp -s "$baseline" "$scratch/current.abi"; then
  echo "no ABI change; the recording is identical to the baseline"
elif printf '%s\n' "$toolchain" | cmp -s - "$recordedWith"; then
  echo "The ABI is unchanged, but recording it with the toolchain of $recordedWith"
  echo "does not reproduce $baseline byte for byte:"
  diff -u "$baseline" "$scratch/current.abi" | head -n 40
  echo "Record it again (sh $record $library) and commit the result."
  exit 1
else
  echo "no ABI change; the recording differs in form only, as made by another toolchain than"
  echo "$recordedWith names:"
  printf '%s\n' "$toolchain"
fi
