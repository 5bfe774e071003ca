#!/bin/sh
# Installs the build into a scratch prefix, then builds and runs the consumer
# against it with find_package and with pkg-config.
# usage: install_and_consume.sh BUILD-DIR CONSUMER-SOURCE CXX [TOOLCHAIN-FILE]
set -eu
build=$1
consumer=$2
cxx=$3
toolchain=${4:-}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "== find_package"
cmake -S "$consumer" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} >/dev/null
cmake --build "$scratch/cmake" >/dev/null
"$scratch/cmake/consumer"

echo "== pkg-config"
pc=$(find "$prefix" -name orvandel.pc)
pcdir=$(dirname "$pc")
bits=
[ -n "$toolchain" ] && bits=-m32
libdir=$(PKG_CONFIG_PATH=$pcdir pkg-config --variable=libdir orvandel)
# shellcheck disable=SC2046 # pkg-config's flags are meant to be split
"$cxx" $bits -o "$scratch/consumer-pc" "$consumer/main.cpp" \
  $(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs orvandel) -Wl,-rpath,"$libdir"
"$scratch/consumer-pc"
