#!/usr/bin/env bash
# Turns counts.csv into a Markdown table: per operation and input, the
# library's instructions, per input byte, against the floor and each peer.
#
#   bench/results_table.sh results/counts.csv >results/counts.md
set -euo pipefail
awk -F, '
  function group(operation, input) { return operation SUBSEP input }
  NR == 1 { next }
  {
    key = group($1, $2)
    if (!(key in seen)) { seen[key] = 1; order[++groups] = key; operationOf[key] = $1; inputOf[key] = $2; bytesOf[key] = $4 }
    if ($3 == "library") library[key] = $5
    else if ($3 ~ /^floor/) { floors[key] = floors[key] sep[key] $3 "=" $5; sep[key] = ";"
      if (!(key in best) || $5 < best[key]) best[key] = $5 }
    else { peers[key] = peers[key] psep[key] $3 "=" $5; psep[key] = ";" }
  }
  function thousands(n,   s, out) {
    s = sprintf("%.0f", n); out = ""
    while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) }
    return s out
  }
  END {
    print "| operation | input | library | per byte | floor | library / floor | peers: instructions (library / peer) |"
    print "|---|---|---:|---:|---|---:|---|"
    for (g = 1; g <= groups; ++g) {
      key = order[g]
      floorText = ""; n = split(floors[key], parts, ";")
      for (i = 1; i <= n; ++i) { split(parts[i], kv, "="); floorText = floorText (i > 1 ? "; " : "") (n > 1 ? substr(kv[1], 7) " " : "") thousands(kv[2]) }
      peerText = ""; n = split(peers[key], parts, ";")
      for (i = 1; i <= n; ++i) { split(parts[i], kv, "="); peerText = peerText (i > 1 ? "; " : "") sprintf("%s %s (%.2f)", kv[1], thousands(kv[2]), library[key] / (kv[2] > 0 ? kv[2] : 1)) }
      perByte = bytesOf[key] > 0 ? sprintf("%.2f", library[key] / bytesOf[key]) : ""
      ratio = best[key] > 0 ? sprintf("%.3f", library[key] / best[key]) : ""
      printf "| %s | %s | %s | %s | %s | %s | %s |\n", operationOf[key], inputOf[key], thousands(library[key]), perByte, floorText, ratio, peerText
    }
  }' "$1"
