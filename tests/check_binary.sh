#!/bin/sh
# Fails unless the built i386 shared object is what is shipped: its ELF kind,
# soname, hardening and the libraries it needs. Prints each check.
# usage: check_binary.sh LIBRARY [LIBM]
#   LIBM: the target's libm.so.6, to tell whether a libm.so.6 entry is used.
set -u  # not -e: a failed test is reported by check(), then the next one runs
library=$1
libm=${2:-}

[ -f "$library" ] || { echo "no such file: $library"; exit 1; }
header=$(readelf -h -W "$library")
dynamic=$(readelf -d -W "$library")
segments=$(readelf -l -W "$library")
failures=0

check() {  # check STATUS DESCRIPTION: STATUS is that of the test just run
  if [ "$1" -eq 0 ]; then
    echo "ok      $2"
  else
    echo "FAILED  $2"
    failures=$((failures + 1))
  fi
}

printf '%s\n' "$header" | grep -Eq '^ *Class: +ELF32$'
check $? "ELF32"
printf '%s\n' "$header" | grep -Eq '^ *Machine: +Intel 80386$'
check $? "machine Intel 80386"
printf '%s\n' "$header" | grep -Eq '^ *Type: +DYN '
check $? "shared object (DYN)"

soname=$(printf '%s\n' "$dynamic" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
[ "$soname" = libOrvandel.so.0 ]
check $? "soname libOrvandel.so.0 (found: ${soname:-none})"

# Full RELRO: the relocated data is made read-only after loading, and every
# symbol is bound at load time, so that no writable GOT entry is left.
printf '%s\n' "$segments" | grep -Eq '^ *GNU_RELRO '
check $? "RELRO segment (GNU_RELRO)"
printf '%s\n' "$dynamic" | grep -Eq '\(FLAGS\) .*BIND_NOW|\(FLAGS_1\) .*NOW'
check $? "BIND_NOW (full RELRO with the segment above)"

! printf '%s\n' "$dynamic" | grep -Eq '\(TEXTREL\)|\(FLAGS\) .*TEXTREL'
check $? "no text relocations (TEXTREL)"

stack=$(printf '%s\n' "$segments" | awk '$1 == "GNU_STACK" { print $7 }')
[ -n "$stack" ] && [ "$stack" = "${stack%E}" ]
check $? "non-executable stack (GNU_STACK flags: ${stack:-none})"

symbols() { nm -D "$@" | awk '{ sub(/@.*/, "", $NF); print $NF }' | LC_ALL=C sort -u; }
usedFrom() {  # usedFrom OTHER-LIBRARY: the undefined symbols it defines
  scratch=$(mktemp)
  symbols --defined-only "$1" >"$scratch"
  symbols --undefined-only "$library" | LC_ALL=C comm -12 - "$scratch"
  rm -f "$scratch"
}

needed=$(printf '%s\n' "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
unexpected=
for entry in $needed; do
  case $entry in
    libstdc++.so.6 | libgcc_s.so.1 | libc.so.6) ;;
    libm.so.6)
      # --as-needed keeps libm.so.6 only when some symbol comes from it;
      # without the target's libm to ask, count it as unused.
      [ -n "$libm" ] && [ -n "$(usedFrom "$libm")" ] || unexpected="$unexpected $entry(unused)"
      ;;
    *) unexpected="$unexpected $entry" ;;
  esac
done
found=$(printf '%s\n' "$needed" | tr '\n' ' ')
[ -z "$unexpected" ]
check $? "DT_NEEDED only libstdc++.so.6, libgcc_s.so.1, libc.so.6 (libm.so.6 if used): found ${found% }${unexpected:+; not allowed:$unexpected}"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of $library failed"
  exit 1
fi
echo "all checks of $library passed"
