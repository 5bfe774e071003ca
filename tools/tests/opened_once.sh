#!/bin/sh
# Each file the command checks is opened once, whatever reads it: its
# names, its soname, its load tree, its DWARF in a child process; and so is
# a caller's debug file. Each FILE is checked in a directory of its own (the
# sweep) and by its name, under strace, which counts the opens of it by the
# command and its children.
# usage: opened_once.sh COMMAND LIBRARY OBJCOPY SCRATCH CALLER-WITH-DWARF FILE...
set -eu
compat=$1
library=$2
objcopy=$3
scratch=$4
caller=$5
shift 5
if ! command -v strace >/dev/null 2>&1; then
  echo "FAIL: strace is not installed (apt-get install strace)"
  exit 1
fi
if ! strace -f -o /dev/null true >/dev/null 2>&1; then
  echo "strace cannot trace processes here: not checked"
  exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0

# The command on OPERAND, under strace; its output in $scratch/output.
traced() {
  status=0
  strace -f -e trace=open,openat -o "$scratch/trace" \
    "$compat" --debug-dir "$scratch/root" --library "$library" "$1" >"$scratch/output" 2>&1 ||
    status=$?
  if [ "$status" -eq 2 ]; then
    echo "FAIL: $compat --library $library $1 exited 2:"
    cat "$scratch/output"
    failed=1
  fi
}

# Whether the last run opened FILE once: the sweep opens it by name in its
# open directory, anything else by its path.
openedOnce() {
  name=$(basename "$1")
  opens=$(grep -cF -e "\"$name\"" -e "\"$1\"" "$scratch/trace" || true)
  if [ "$opens" -ne 1 ]; then
    echo "FAIL: $2: $1 opened $opens times:"
    grep -F "$name" "$scratch/trace"
    failed=1
  fi
}

for file in "$@"; do
  name=$(basename "$file")
  directory="$scratch/$name.d"
  mkdir "$directory"
  cp "$file" "$directory/$name"
  for operand in "$directory" "$directory/$name"; do
    traced "$operand"
    openedOnce "$directory/$name" "$operand"
  done
done

# A caller whose DWARF is in its debug file, found by build-id.
mkdir "$scratch/split"
stripped=$scratch/split/caller.so
"$objcopy" --strip-debug "$caller" "$stripped"
id=$(readelf -n "$caller" | sed -n 's/^ *Build ID: *//p')
debug=$scratch/root/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug
mkdir -p "$(dirname "$debug")"
"$objcopy" --only-keep-debug "$caller" "$debug"
for operand in "$scratch/split" "$stripped"; do
  traced "$operand"
  if ! grep -qF "DWARF of $debug: SambaArray of" "$scratch/output"; then
    echo "FAIL: $operand: its debug file not read:"
    cat "$scratch/output"
    failed=1
  fi
  openedOnce "$stripped" "$operand"
  openedOnce "$debug" "$operand"
done
exit "$failed"
