#!/bin/sh
# Control bytes in a file's name and in the names inside it reach the
# output escaped, whatever the locale: no line can be forged, and no escape
# sequence acts on the terminal.
# usage: escaping.sh COMMAND LIBRARY CALLER SCRATCH
set -eu
compat=$1
library=$2
caller=$3
scratch=$4
expect="sh $(dirname "$0")/expect.sh"
rm -rf "$scratch"
mkdir -p "$scratch"
# The caller uses SambaArray::sort(), which the library lacks, so its name
# is printed; its bytes are replaced, at the same length, with C0, DEL and
# C1 bytes (raw and in UTF-8).
forged=$(printf '%s/forged\nlibrary lib-forged: ok\033[2J\302\233' "$scratch")
perl -pe 's/4sortEv/4\r\n\x1b\x9bEv/g' "$caller" >"$forged"
perl -pe 's/4sortEv/4\xc2\x85\x7f\tEv/g' "$caller" >"$scratch/utf8-c1"
missing=$(printf '%s/missing\033]0;title\007' "$scratch")

$expect 2 \
  "$scratch/forged\\x0alibrary lib-forged: ok\\x1b[2J\\xc2\\x9b: " \
  '    _ZN10SambaArray4\x0d\x0a\x1b\x9bEv' \
  '    _ZN10SambaArray4\xc2\x85\x7f\x09Ev' \
  "orvandel-compat: $scratch/missing\\x1b]0;title\\x07: No such file or directory" \
  -- env LC_ALL=C.UTF-8 "$compat" --library "$library" "$forged" "$scratch/utf8-c1" "$missing"

# A byte of no UTF-8 character and a right-to-left override in a name:
# escaped, so the line stays valid UTF-8 and reads in its order.
reordered=$(printf '%s/caf\351-\342\200\256os.so' "$scratch")
cp "$caller" "$reordered"
$expect 1 "$scratch/caf\\xe9-\\xe2\\x80\\xaeos.so: " \
  -- env LC_ALL=C.UTF-8 "$compat" --library "$library" "$reordered"

output=$scratch/output
for locale in C C.UTF-8; do
  LC_ALL=$locale "$compat" --library "$library" "$forged" "$scratch/utf8-c1" "$missing" \
    >"$output" 2>&1 || true
  if ! perl -ne 'exit 1 if /[\x00-\x09\x0b-\x1f\x7f-\x9f]/' "$output"; then
    echo "FAIL: a control byte reached the output in the $locale locale"
    exit 1
  fi
  if grep -q '^library lib-forged' "$output"; then
    echo "FAIL: a forged line in the $locale locale"
    exit 1
  fi
done
