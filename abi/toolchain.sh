#!/bin/sh
# Prints what a recording of LIBRARY's ABI depends on besides the sources:
# the compiler and its options, as the library's debug information names
# them, and the version of abidw.
# usage: toolchain.sh LIBRARY
set -eu
producer=$(readelf --debug-dump=info "$1" 2>/dev/null |
  sed -n 's/^.*DW_AT_producer *:\( (indirect[^)]*)\)\{0,1\}:* *//p' | sort -u)
[ -n "$producer" ] || { echo "$1: no DW_AT_producer in its debug information" >&2; exit 1; }
printf 'compiler: %s\n' "$producer"
printf 'abidw: %s\n' "$(abidw --version | sed 's/^abidw: *//')"
