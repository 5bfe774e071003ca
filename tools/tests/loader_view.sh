#!/bin/sh
# What decides is what the loader reads: copies of programs with their
# section headers or machine changed in ways the kernel and ld.so do not
# see still run as the originals do, and are read as they run. Each copy is
# run with each flavour (truth.sh): none that fails with one gets exit 0
# against it. Their names are read through the dynamic segment, a .dynsym
# header shrunk to one entry notwithstanding; loaded sections typed
# SHT_NOBITS over code that has bytes do not make a separate debug file;
# and a program marked EM_486 is an i386 one.
# usage: loader_view.sh COMMAND LEGACY-LIBRARY CXX11-LIBRARY VALGRIND|none SCRATCH PROGRAM...
set -eu
compat=$1
legacy=$2
cxx11=$3
valgrind=$4
scratch=$5
shift 5
here=$(dirname "$0")
rm -rf "$scratch"
mkdir -p "$scratch"
crafted=
for program in "$@"; do
  for change in shrink-dynsym nobits em486; do
    copy=$scratch/$(basename "$program")-$change
    python3 "$here/craft_elf.py" "$change" "$program" "$copy"
    chmod +x "$copy"
    crafted="$crafted $copy"
    for library in "$legacy" "$cxx11"; do
      output=$("$compat" --library "$library" "$copy" 2>&1 || true)
      if echo "$output" | grep -qE "^$copy: separate debug file|uses none of the library's names|built for another machine"; then
        echo "$output"
        echo "FAIL: $copy is not read as it runs"
        exit 1
      fi
    done
  done
done
# shellcheck disable=SC2086 # one word per file
sh "$here/truth.sh" "$compat" "$legacy" "$cxx11" "$valgrind" $crafted
