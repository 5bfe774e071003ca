#!/bin/sh
# Each file the command checks is opened once, whatever reads it: its
# names, its soname, its load tree, its DWARF in a child process. Each
# FILE is checked in a directory of its own (the sweep) and by its name,
# under strace, which counts the opens of it by the command and its
# children.
# usage: opened_once.sh COMMAND LIBRARY SCRATCH FILE...
set -eu
compat=$1
library=$2
scratch=$3
shift 3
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
for file in "$@"; do
  name=$(basename "$file")
  directory="$scratch/$name.d"
  mkdir "$directory"
  cp "$file" "$directory/$name"
  for operand in "$directory" "$directory/$name"; do
    status=0
    strace -f -e trace=open,openat -o "$scratch/trace" \
      "$compat" --library "$library" "$operand" >"$scratch/output" 2>&1 || status=$?
    if [ "$status" -eq 2 ]; then
      echo "FAIL: $compat --library $library $operand exited 2:"
      cat "$scratch/output"
      failed=1
      continue
    fi
    # The sweep opens it by name in its open directory, the command line by
    # its path.
    opens=$(grep -cF -e "\"$name\"" -e "\"$directory/$name\"" "$scratch/trace" || true)
    if [ "$opens" -ne 1 ]; then
      echo "FAIL: $operand: $directory/$name opened $opens times:"
      grep -F "$name" "$scratch/trace"
      failed=1
    fi
  done
done
exit "$failed"
