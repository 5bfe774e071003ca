#!/bin/sh
# Installs the build into a scratch prefix, then builds and runs the consumer
# against it with find_package and with pkg-config. Each way must hand the
# consumer the string ABI of the installed flavour, a consumer compiled with
# the other ABI must be refused at compile time by the header, and the
# consumer must load the installed library through its rpath. Then the same
# consumer is built against the build tree itself, with find_package
# (Orvandel_DIR) and by hand (-I, -L), as the README shows.
# usage: install_and_consume.sh BUILD-DIR CONSUMER-SOURCE CXX FLAVOUR [TOOLCHAIN-FILE]
#   FLAVOUR: legacy or cxx11, the flavour of the build
#   TOOLCHAIN-FILE: given for an i386 build, whose consumer is built with -m32
set -eu
build=$1
consumer=$2
cxx=$3
flavour=$4
toolchain=${5:-}

fail() {
  echo "FAILED  $*"
  exit 1
}
ok() { echo "ok      $*"; }

case $flavour in
  legacy)
    abi=legacy
    abiDefinition=_GLIBCXX_USE_CXX11_ABI=0
    otherAbi=-D_GLIBCXX_USE_CXX11_ABI=1
    refusal="legacy flavour"
    ;;
  cxx11)
    abi=C++11
    abiDefinition=
    otherAbi=-D_GLIBCXX_USE_CXX11_ABI=0
    refusal="C++11 flavour"
    ;;
  *) fail "unknown flavour '$flavour' (legacy or cxx11)" ;;
esac
bits=
[ -n "$toolchain" ] && bits=-m32

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
library=$(find "$prefix" -name libOrvandel.so.0)
libdir=$(dirname "$library")

# The installed version, as the CMake package names it; the header's macros
# must say the same.
version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$(find "$prefix" -name OrvandelConfigVersion.cmake)")
expectedVersion=$(echo "$version" | awk -F. '{ printf "version: %s %d.%d.%d %d", $0, $1, $2, $3, $1 * 10000 + $2 * 100 + $3 }')

# runs PROGRAM and checks that it was compiled with the flavour's string ABI
# and the installed version's header
runConsumer() {
  output=$("$1") || fail "$2: the consumer failed: $output"
  printf '%s\n' "$output"
  printf '%s\n' "$output" | grep -qx "string ABI: $abi" || fail "$2: not compiled with the $abi string ABI"
  printf '%s\n' "$output" | grep -qxF "$expectedVersion" || fail "$2: the header's version is not '$expectedVersion'"
  ok "$2: runs, compiled with the $abi string ABI and the header of version $version"
}

# checks that PROGRAM loads libOrvandel.so.0 from the scratch prefix, or the
# given LIBRARY
loadsInstalled() {
  loaded=$(env -u LD_LIBRARY_PATH LD_TRACE_LOADED_OBJECTS=1 "$1" |
    sed -n 's/^[[:space:]]*libOrvandel\.so\.0 => \([^ ]*\).*/\1/p')
  [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "${2:-$library}")" ]
}

echo "== find_package"
cmake -S "$consumer" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} >"$scratch/configure.log" ||
  { cat "$scratch/configure.log"; fail "find_package: configure"; }
definitions=$(sed -n 's/^-- Orvandel::Orvandel compile definitions: //p' "$scratch/configure.log")
if [ -n "$abiDefinition" ]; then
  [ "$definitions" = "$abiDefinition" ] || fail "find_package: definitions '$definitions', not $abiDefinition"
else
  case $definitions in *_GLIBCXX_USE_CXX11_ABI*) fail "find_package: definitions '$definitions'" ;; esac
fi
ok "find_package: interface compile definitions '${definitions}'"
cmake --build "$scratch/cmake" >/dev/null
runConsumer "$scratch/cmake/consumer" find_package
loadsInstalled "$scratch/cmake/consumer" || fail "find_package: loads ${loaded:-nothing}, not $library"
ok "find_package: loads the installed library through its rpath"

echo "== pkg-config"
pcdir=$(dirname "$(find "$prefix" -name orvandel.pc)")
# A distribution's build writes an absolute prefix (ORVANDEL_RELOCATABLE_PKGCONFIG
# OFF), which the scratch prefix overrides; a relocatable .pc gives the same.
pc() { PKG_CONFIG_PATH=$pcdir pkg-config --define-variable=prefix="$prefix" "$@" orvandel; }
cflags=$(pc --cflags)
if [ -n "$abiDefinition" ]; then
  case " $cflags " in *" -D$abiDefinition "*) ;; *) fail "pkg-config: Cflags '$cflags' lack -D$abiDefinition" ;; esac
else
  case $cflags in *_GLIBCXX_USE_CXX11_ABI*) fail "pkg-config: Cflags '$cflags'" ;; esac
fi
ok "pkg-config: Cflags '$cflags'"
# shellcheck disable=SC2046 # pkg-config's flags are meant to be split
"$cxx" $bits -o "$scratch/consumer-pc" "$consumer/main.cpp" $(pc --cflags --libs) \
  -Wl,-rpath,"$libdir"
runConsumer "$scratch/consumer-pc" pkg-config
loadsInstalled "$scratch/consumer-pc" || fail "pkg-config: loads ${loaded:-nothing}, not $library"
# shellcheck disable=SC2046
"$cxx" $bits -o "$scratch/consumer-no-rpath" "$consumer/main.cpp" $(pc --cflags --libs)
! loadsInstalled "$scratch/consumer-no-rpath" || fail "pkg-config: found $library without an rpath"
ok "pkg-config: loads the installed library through the rpath, and needs it"

echo "== the other string ABI"
# shellcheck disable=SC2046
if "$cxx" $bits $otherAbi $(pc --cflags-only-I) -c -o "$scratch/other.o" "$consumer/main.cpp" \
  2>"$scratch/other.log"; then
  fail "a consumer compiled with $otherAbi was not refused"
fi
grep -q "#error.*$refusal" "$scratch/other.log" || { cat "$scratch/other.log"; fail "refused, but not by the header's #error naming the $refusal"; }
ok "compiled with $otherAbi: refused by the header's #error naming the $refusal"

echo "== libstdc++'s debug mode"
# shellcheck disable=SC2046
if "$cxx" $bits ${abiDefinition:+-D$abiDefinition} -D_GLIBCXX_DEBUG $(pc --cflags-only-I) -c \
  -o "$scratch/debug.o" "$consumer/main.cpp" 2>"$scratch/debug.log"; then
  fail "a consumer compiled with -D_GLIBCXX_DEBUG was not refused"
fi
grep -q "#error.*_GLIBCXX_DEBUG.*debug mode" "$scratch/debug.log" || { cat "$scratch/debug.log"; fail "refused, but not by the header's #error naming debug mode"; }
ok "compiled with -D_GLIBCXX_DEBUG: refused by the header's #error naming debug mode"
# shellcheck disable=SC2046
"$cxx" $bits -D_GLIBCXX_ASSERTIONS -o "$scratch/consumer-assertions" "$consumer/main.cpp" \
  $(pc --cflags --libs) -Wl,-rpath,"$libdir"
runConsumer "$scratch/consumer-assertions" "-D_GLIBCXX_ASSERTIONS"

echo "== the build tree"
# The consumer lives in tests/consumer of the source tree.
tree=$(cd "$consumer/../.." && pwd)
built=$build/libOrvandel.so.0
cmake -S "$consumer" -B "$scratch/tree" -DOrvandel_DIR="$build" \
  -DCMAKE_CXX_COMPILER="$cxx" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} >"$scratch/tree.log" ||
  { cat "$scratch/tree.log"; fail "find_package from the build tree: configure"; }
cmake --build "$scratch/tree" >/dev/null
runConsumer "$scratch/tree/consumer" "find_package from the build tree"
loadsInstalled "$scratch/tree/consumer" "$built" || fail "build tree: loads ${loaded:-nothing}, not $built"
ok "find_package from the build tree: loads $built"
"$cxx" $bits ${abiDefinition:+-D$abiDefinition} -I "$tree/include" -I "$build/Orvandel-include" \
  -o "$scratch/consumer-by-hand" "$consumer/main.cpp" -L "$build" -lOrvandel -Wl,-rpath,"$build"
runConsumer "$scratch/consumer-by-hand" "by hand from the build tree"
loadsInstalled "$scratch/consumer-by-hand" "$built" || fail "by hand: loads ${loaded:-nothing}, not $built"
ok "by hand from the build tree (-I include -I $build/Orvandel-include): loads $built"
