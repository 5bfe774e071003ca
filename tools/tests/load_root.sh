#!/bin/sh
# The command laid out as ROOT/usr/bin/orvandel-compat searches a program's
# load tree under ROOT: a copy of the library at ROOT/opt/vendor/lib, which
# the program's DT_RPATH /opt/vendor/lib names, is the one it is judged
# against.
# usage: load_root.sh COMMAND SCRATCH BUNDLED-LIBRARY PROGRAM
set -eu
compat=$1
root=$2
bundled=$3
program=$4
rm -rf "$root"
mkdir -p "$root/usr/bin" "$root/opt/vendor/lib"
cp "$compat" "$root/usr/bin/orvandel-compat"
cp "$bundled" "$root/opt/vendor/lib/libOrvandel.so.0"
root=$(cd "$root" && pwd -P)
sh "$(dirname "$0")/expect.sh" 1 \
  "    judged against $root/opt/vendor/lib/libOrvandel.so.0 (DT_RPATH of $program)" \
  -- "$root/usr/bin/orvandel-compat" "$program"
