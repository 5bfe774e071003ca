#!/bin/sh
# The manual page lists every verdict of --help with its exit status and
# opens it with the meaning --help gives, and formats without a warning.
# usage: manual_page.sh COMMAND MANUAL-PAGE
set -eu
compat=$1
page=$2
failed=0
command -v groff >/dev/null || {
  echo "FAIL: groff is not installed, and the page cannot be checked without it (apt-get install groff-base)"
  exit 1
}
# --help's table, one verdict a line: KEYWORD STATUS MEANING, each meaning
# joined from the lines it is wrapped to.
table=$("$compat" --help | sed -n '/^Verdicts/,/^$/p' | awk '
  /^  [^ ]/ { if (entry != "") print entry; entry = $0; sub(/^ +/, "", entry); next }
  /^     / { line = $0; sub(/^ +/, "", line); entry = entry " " line }
  END { if (entry != "") print entry }' | sed 's/  */ /g')
[ -n "$table" ] || { echo "FAIL: no table of verdicts in --help"; exit 1; }
# The page's VERDICTS as text, one verdict a line: KEYWORD (exit STATUS)
# TEXT, where TEXT is every sentence of the verdict.
verdicts=$(groff -man -Tascii -P-cbou -rLL=4000n "$page" 2>/dev/null | sed -n '/^VERDICTS/,/^[A-Z]/p' | awk '
  /^       [^ ]/ { if (entry != "") print entry; entry = $0; sub(/^ +/, "", entry); next }
  /^              / { line = $0; sub(/^ +/, "", line); entry = entry " " line }
  END { if (entry != "") print entry }' | sed 's/  */ /g')
# The page writes each hyphen as \-.
roff() { echo "$1" | sed 's/-/\\-/g'; }
echo "$table" | while read -r keyword status meaning; do
  if ! grep -qF ".BR $(roff "$keyword") \" (exit $status)\"" "$page"; then
    echo "FAIL: the manual page lacks the verdict $keyword (exit $status)"
    exit 1
  fi
  first=$(printf '%s' "$meaning" | cut -c1 | tr '[:lower:]' '[:upper:]')$(printf '%s' "$meaning" | cut -c2-)
  text=$(echo "$verdicts" | awk -v head="$keyword (exit $status) " 'index($0, head) == 1 { print substr($0, length(head) + 1) }')
  case $text in
    "$first." | "$first. "*) ;;
    *)
      echo "FAIL: the manual page's $keyword does not open with the meaning --help gives:"
      echo "  --help: $first."
      echo "  page:   $text"
      exit 1
      ;;
  esac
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
