#!/bin/sh
# Checks every manual page here as man and groff read it: any warning fails
# (a bad macro, a line too long for an 80-column terminal, an unknown
# character).
# usage: sh man/check.sh
set -eu
cd "$(dirname "$0")"
status=0
for page in *.[0-9]; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "./$page" 2>&1 >/dev/null)
  warnings=$warnings$(groff -ww -man -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf 'man/%s:\n%s\n' "$page" "$warnings" >&2
    status=1
  else
    echo "ok      man/$page"
  fi
done
exit $status
