#!/usr/bin/env bash
# Counts the instructions of every case with callgrind and writes
# OUT/counts.csv: operation,input,implementation,input bytes,instructions
# (per operation, the toggles' own baseline taken off).
#
#   bench/callgrind_table.sh DRIVER OUT [driver options, e.g. --smallest]
set -euo pipefail
driver=$1
out=$2
shift 2
mkdir -p "$out"
dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT
valgrind --tool=callgrind --collect-atstart=no --dump-instr=no --dump-line=no \
  --callgrind-out-file="$dumps/cg.%p" "$driver" "$@" 2>"$dumps/valgrind.log" ||
  { cat "$dumps/valgrind.log" >&2; exit 1; }

# One dump per case: its label is "operation|input|implementation|bytes|runs".
for dump in $(ls "$dumps" | grep -E '^cg\.[0-9]+\.[0-9]+$' | sort -t. -k3,3n); do
  awk '/^desc: Trigger: Client Request: /{sub(/^desc: Trigger: Client Request: /, ""); label=$0}
       /^totals: /{print label "|" $2}' "$dumps/$dump"
done | awk -F'|' '
  BEGIN { OFS = "," }
  { operation[NR] = $1; input[NR] = $2; implementation[NR] = $3; bytes[NR] = $4
    perRun[NR] = $6 / $5
    if ($1 == "baseline") baseline = perRun[NR] }
  END {
    print "operation", "input", "implementation", "bytes", "instructions"
    for (i = 1; i <= NR; ++i) {
      if (operation[i] == "baseline") continue
      printf "%s,%s,%s,%d,%.0f\n", operation[i], input[i], implementation[i], bytes[i], perRun[i] - baseline
    }
  }' >"$out/counts.csv"
