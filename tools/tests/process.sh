#!/bin/sh
# A program whose DT_RPATH ($ORIGIN/../lib) leads to a bundled
# libOrvandel.so.0 is judged against that copy, which its process loads,
# not against the library named: each layout is run first, without
# LD_LIBRARY_PATH, and the command must agree with what running shows.
# usage: process.sh COMMAND THIS-LIBRARY OTHER-LIBRARY APP SCRATCH
#   APP: a program of this build's string ABI, linked with DT_RPATH $ORIGIN/../lib
set -u
compat=$1
this=$2
other=$3
app=$4
scratch=$5
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

rm -rf "$scratch"
mkdir -p "$scratch/vendor/bin" "$scratch/vendor/lib"
cp "$app" "$scratch/vendor/bin/app"
program=$scratch/vendor/bin/app
bundled=$scratch/vendor/lib/libOrvandel.so.0

# bundle LIBRARY ARGUMENTS STATUS TEXT: with LIBRARY as the bundled copy,
# the command with ARGUMENTS exits STATUS and prints TEXT.
bundle() {
  cp "$1" "$bundled"
  env -u LD_LIBRARY_PATH "$program" >/dev/null 2>&1
  ran=$?
  # shellcheck disable=SC2086 # the options are meant to be split
  output=$("$compat" $2 "$program" 2>&1)
  told=$?
  echo "$output"
  echo "bundled $(basename "$(dirname "$1")")/$(basename "$1"): the program exits $ran, the command $told"
  [ "$told" -eq "$3" ] || fail "exit status $told, expected $3"
  case $output in *"$4"*) ;; *) fail "output lacks: $4" ;; esac
  if [ "$told" -eq 0 ] && [ "$ran" -ne 0 ]; then fail "served, but the program fails"; fi
  if [ "$told" -eq 1 ] && [ "$ran" -eq 0 ]; then fail "not served, but the program works"; fi
}

echo "== the other flavour bundled, this one named"
bundle "$other" "--library $this" 1 "    judged against $bundled (DT_RPATH of $program): the copy of the library its own search reaches first, not $this"
output=$("$compat" --porcelain --library "$this" "$scratch/vendor")
status=$?
echo "$output"
[ "$status" -eq 1 ] || fail "a scan of vendor/ exits $status, expected 1"
echo "== this flavour bundled, the other one named"
bundle "$this" "--library $other" 0 "all exported: served"
exit $failed
