#!/bin/sh
# The command and the runtimes laid out in a scratch root as the Debian
# packages lay them out: liborvandel-tools' command in ROOT/usr/bin, the
# runtime of liborvandel0 or liborvandel0-legacy in ROOT/usr/lib/TRIPLET as
# libOrvandel.so.0 -> libOrvandel.so.0.VERSION. The command finds each
# caller's runtime from where it is; with none installed it says so and
# names the package to install. PROGRAM, linked against the FLAVOUR
# (legacy or cxx11) of the libraries' machine, is run with the runtime laid
# out, every name bound at once, to hold each verdict on it to the truth.
# usage: runtime_layout.sh COMMAND ROOT TRIPLET ARCH VERSION LEGACY-LIBRARY CXX11-LIBRARY
#          LEGACY-CALLER CXX11-CALLER BRIDGE PROGRAM FLAVOUR
set -eu
compat=$1
root=$2
triplet=$3
arch=$4
version=$5
legacy_library=$6
cxx11_library=$7
legacy_caller=$8
cxx11_caller=$9
shift 9
bridge=$1
program=$2
program_flavour=$3
expect="sh $(dirname "$0")/expect.sh"
failed=0

# The root with the command and, if given, one runtime. The command finds
# its directory through /proc/self/exe, which has no symbolic links in it.
lay_out() {
  rm -rf "$root"
  mkdir -p "$root/usr/bin" "$root/usr/lib/$triplet"
  root=$(cd "$root" && pwd -P)
  cp "$compat" "$root/usr/bin/orvandel-compat"
  libdir=$root/usr/lib/$triplet
  tool=$root/usr/bin/orvandel-compat
  if [ $# -gt 0 ]; then
    cp "$1" "$libdir/libOrvandel.so.$version"
    ln -s "libOrvandel.so.$version" "$libdir/libOrvandel.so.0"
  fi
}

package() { [ "$1" = legacy ] && echo "liborvandel0-legacy:$arch" || echo "liborvandel0:$arch"; }
name() { [ "$1" = legacy ] && echo legacy || echo C++11; }

# Whether PROGRAM runs with the runtime laid out: 0 if it does.
runs() { LD_BIND_NOW=1 LD_LIBRARY_PATH=$libdir "$program" >/dev/null 2>&1; }

# No runtime at all: the verdict from the names both flavours export. --help
# says where it looks, from where the command is.
lay_out
$expect 0 "Each caller is checked against the libOrvandel.so.0 installed for its own" \
  "  $root/usr/lib/TRIPLET/libOrvandel.so.0" "check every caller against LIB instead" \
  -- "$tool" --help || failed=1
$expect 1 "no libOrvandel.so.0 installed for " "(looked for $libdir/libOrvandel.so.0" \
  "$legacy_caller: legacy string ABI" \
  "no runtime installed: not served (it needs the legacy flavour): install liborvandel0-legacy:$arch" \
  "$cxx11_caller: C++11 string ABI" \
  "no runtime installed: not served (it needs the C++11 flavour): install liborvandel0:$arch" \
  -- "$tool" "$legacy_caller" "$cxx11_caller" || failed=1
$expect 3 "$bridge: no string ABI shown" "cannot tell which flavour it needs" \
  -- "$tool" "$bridge" || failed=1
$expect 1 "needs-legacy $legacy_caller" "needs-c++11 $cxx11_caller" "cannot-tell $bridge" \
  -- "$tool" --porcelain "$legacy_caller" "$cxx11_caller" "$bridge" || failed=1
$expect 1 "$program: $(name "$program_flavour") string ABI" \
  "(it needs the $(name "$program_flavour") flavour): install $(package "$program_flavour")" \
  -- "$tool" "$program" || failed=1
# The package it names is the one that runs it.
for flavour in legacy cxx11; do
  eval "library=\$${flavour}_library"
  lay_out "$library"
  if runs; then ran=0; else ran=1; fi
  if [ "$flavour" = "$program_flavour" ] && [ "$ran" -ne 0 ]; then
    echo "FAIL: $program does not run with $(package "$flavour"), which orvandel-compat named"
    failed=1
  fi
  if [ "$flavour" != "$program_flavour" ] && [ "$ran" -eq 0 ]; then
    echo "FAIL: $program runs with $(package "$flavour") too: it shows nothing"
    failed=1
  fi
done

# Each flavour installed: the caller of its string ABI served, the other
# told which package it needs; the program as it runs.
for flavour in legacy cxx11; do
  eval "library=\$${flavour}_library"
  lay_out "$library"
  if [ "$flavour" = legacy ]; then own=$legacy_caller other=$cxx11_caller other_flavour=cxx11
  else own=$cxx11_caller other=$legacy_caller other_flavour=legacy; fi
  $expect 1 "library $libdir/libOrvandel.so.0: " ", the $(name "$flavour") flavour (19 names)" \
    "$own: $(name "$flavour") string ABI" "all exported: served" \
    "$other: $(name "$other_flavour") string ABI" \
    "9 not exported: not served (it needs the $(name "$other_flavour") flavour): install $(package "$other_flavour")" \
    -- "$tool" "$own" "$other" || failed=1
  if runs; then
    $expect 0 "$program: " "all exported: served" -- "$tool" "$program" || failed=1
  else
    $expect 1 "$program: " "install $(package "$program_flavour")" -- "$tool" "$program" || failed=1
  fi
done

# A runtime that is not one: no verdict against it, and no guess either.
lay_out "$0"
$expect 2 "unreadable $legacy_caller" \
  "orvandel-compat: $legacy_caller: not checked: library $libdir/libOrvandel.so.0: not an ELF file" \
  -- "$tool" --porcelain "$legacy_caller" || failed=1
exit $failed
