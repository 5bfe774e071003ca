#!/bin/sh
# The manual page lists every verdict of --help with its exit status, and
# formats without a warning.
# usage: manual_page.sh COMMAND MANUAL-PAGE
set -eu
compat=$1
page=$2
failed=0
command -v groff >/dev/null || {
  echo "FAIL: groff is not installed, and the page cannot be checked without it (apt-get install groff-base)"
  exit 1
}
table=$("$compat" --help | sed -n '/^Verdicts/,/^$/p' | awk '/^  [^ ]/ { print $1, $2 }')
[ -n "$table" ] || { echo "FAIL: no table of verdicts in --help"; exit 1; }
# The page writes each hyphen as \-.
roff() { echo "$1" | sed 's/-/\\-/g'; }
echo "$table" | while read -r keyword status; do
  if ! grep -qF ".BR $(roff "$keyword") \" (exit $status)\"" "$page"; then
    echo "FAIL: the manual page lacks the verdict $keyword (exit $status)"
    exit 1
  fi
done || failed=1
for option in --library --debug-dir --porcelain --help --version; do
  grep -qF -- "$(roff "$option")" "$page" || {
    echo "FAIL: the manual page lacks $option"
    failed=1
  }
done
warnings=$(groff -ww -man -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns: $warnings"
  failed=1
fi
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: man warns: $warnings"
    failed=1
  fi
fi
exit $failed
