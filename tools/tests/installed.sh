#!/bin/sh
# Installs the library and orvandel-compat into a scratch prefix and checks
# that the installed command finds the installed library by itself, and
# answers from its built-in names when it is not there.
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

# Without the library the command still answers, from the names built into
# it, and names the package of the program's flavour.
rm "$prefix/$libdir/libOrvandel.so.0"
sh "$here/expect.sh" 1 "no libOrvandel.so.0 installed for " "$prefix/$libdir/libOrvandel.so.0" \
  "$caller: " "no runtime installed: not served (it needs the " "flavour): install liborvandel0" \
  -- "$prefix/bin/orvandel-compat" "$caller"
