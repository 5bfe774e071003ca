#!/usr/bin/env bash
# Draws OUT.png from counts.csv with gnuplot: instructions per input byte
# against input size, log scales, one line per implementation. A flat line
# is linear growth; the literal removeChars climbs because it is quadratic.
#
#   bench/plot.sh results/counts.csv bench/instructions-per-byte.png
set -euo pipefail
counts=$1
png=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# panel;operation;input pattern (awk regex on the input column);title
panels=(
  "parse;parse;^(short|1000x8|100000x8)$;parse (constructor): short, 1000x8, 100000x8 fields"
  "toString;toString;^(short|1000x8|100000x8)$;toString of the same lists"
  "dense;removeChars;^half/-/;removeChars \"-\", about half the positions match"
  "sparse;removeChars;^1perKiB/---/;removeChars \"---\", one match per KiB"
)
script="$data/plot.gp"
{
  echo "set terminal pngcairo size 1400,1000 noenhanced font ',10'"
  echo "set output '$png'"
  echo "set multiplot layout 2,2 title 'libOrvandel, i386, callgrind instructions per input byte (log-log)'"
  echo "set logscale xy"
  echo "set xlabel 'input bytes'"
  echo "set ylabel 'instructions per input byte'"
  echo "set key outside right top"
  echo "set grid"
} >"$script"
for panel in "${panels[@]}"; do
  IFS=';' read -r name operation inputs title <<<"$panel"
  awk -F, -v operation="$operation" -v inputs="$inputs" -v dir="$data" -v panel="$name" '
    NR > 1 && $1 == operation && $2 ~ inputs && $4 > 0 {
      file = dir "/" panel "." $3 ".dat"; gsub(/ /, "_", file)
      print $4, $5 / $4 | ("sort -n > \"" file "\"")
    }' "$counts"
  plots=""
  for file in "$data/$name".*.dat; do
    implementation=${file#"$data/$name."}
    implementation=${implementation%.dat}
    plots+="${plots:+, }'$file' using 1:2 with linespoints title '${implementation//_/ }'"
  done
  echo "set title '$title'" >>"$script"
  echo "plot $plots" >>"$script"
done
echo "unset multiplot" >>"$script"
gnuplot "$script"
