#!/bin/sh
# Installs the library and orvandel-compat into a scratch prefix and checks
# that the installed command finds the installed library by itself, and says
# so when it is not there.
# usage: installed.sh CMAKE BUILD-DIR PREFIX LIBDIR CALLER
set -eu
cmake=$1
build=$2
prefix=$3
libdir=$4
caller=$5
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" --component runtime >/dev/null
"$cmake" --install "$build" --prefix "$prefix" --component development >/dev/null
"$cmake" --install "$build" --prefix "$prefix" --component tools >/dev/null
# The command finds its directory through /proc/self/exe, which has no
# symbolic links in it.
prefix=$(cd "$prefix" && pwd -P)
here=$(dirname "$0")

sh "$here/expect.sh" 0 "library $prefix/$libdir/libOrvandel.so.0: " "$caller: " ": served" \
  -- "$prefix/bin/orvandel-compat" "$caller"

rm "$prefix/$libdir/libOrvandel.so.0"
sh "$here/expect.sh" 2 "no libOrvandel.so.0 installed beside this command" \
  "$prefix/$libdir/libOrvandel.so.0" "name one with --library" \
  -- "$prefix/bin/orvandel-compat" "$caller"
