#!/bin/sh
# Checks the two Debian packages, extracts them into a scratch root and builds
# and runs the consumer against the extracted files, once with find_package
# and once with pkg-config. Nothing is installed on the machine itself.
# usage: consume_debs.sh PACKAGE-DIR CONSUMER-SOURCE TOOLCHAIN-FILE [MANPAGE-SOURCE]
set -eu
packages=$1
consumer=$2
toolchain=$3
manpage=${4:-}

fail() { echo "FAIL: $*" >&2; exit 1; }

runtime=$(find "$packages" -maxdepth 1 -name 'liborvandel0_*_i386.deb')
dev=$(find "$packages" -maxdepth 1 -name 'liborvandel-dev_*_i386.deb')
single() { [ -n "$1" ] && [ "$(echo "$1" | wc -l)" -eq 1 ]; }
single "$runtime" || fail "no single liborvandel0 i386 package in $packages"
single "$dev" || fail "no single liborvandel-dev i386 package in $packages"

field() { dpkg-deb --field "$1" "$2"; }
version=$(field "$runtime" Version)
multiarch=usr/lib/i386-linux-gnu

echo "== control fields"
[ "$(field "$runtime" Architecture)" = i386 ] || fail "liborvandel0 is not Architecture: i386"
[ "$(field "$dev" Architecture)" = i386 ] || fail "liborvandel-dev is not Architecture: i386"
[ "$(field "$dev" Version)" = "$version" ] || fail "the two packages have different versions"
[ "$(field "$dev" Depends)" = "liborvandel0 (= $version)" ] ||
  fail "liborvandel-dev must depend on exactly liborvandel0 (= $version), not: $(field "$dev" Depends)"
# dpkg-shlibdeps resolves libstdc++ to Debian's amd64 package lib32stdc++6
# when the i386 libstdc++6 is not installed: that dependency would be wrong.
depends=$(field "$runtime" Depends)
names=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
for library in libc6 libgcc-s1 libstdc++6; do
  echo "$names" | grep -Fxq "$library" || fail "liborvandel0 does not depend on $library: $depends"
done
echo "$depends" | grep -q lib32 && fail "liborvandel0 depends on a 64-bit machine's 32-bit library: $depends"
echo "liborvandel0 $version Depends: $depends"

echo "== contents"
# Each package holds exactly its own files, all owned by root.
contents() { dpkg-deb --contents "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort; }
owners=$({ dpkg-deb --contents "$runtime" && dpkg-deb --contents "$dev"; } | awk '{ print $2 }' | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root/root: $owners"
expected_runtime="$multiarch/libOrvandel.so.0
$multiarch/libOrvandel.so.0.1.0
usr/share/doc/liborvandel0/changelog.Debian.gz
usr/share/doc/liborvandel0/copyright
usr/share/lintian/overrides/liborvandel0"
expected_dev="usr/include/orvandel/SambaArray.h
$multiarch/cmake/Orvandel/OrvandelConfig.cmake
$multiarch/cmake/Orvandel/OrvandelConfigVersion.cmake
$multiarch/cmake/Orvandel/OrvandelTargets-release.cmake
$multiarch/cmake/Orvandel/OrvandelTargets.cmake
$multiarch/libOrvandel.so
$multiarch/pkgconfig/orvandel.pc
usr/share/doc/liborvandel-dev/changelog.Debian.gz
usr/share/doc/liborvandel-dev/copyright
usr/share/man/man3/SambaArray.3.gz"
[ "$(contents "$runtime")" = "$expected_runtime" ] ||
  fail "liborvandel0 holds other files than expected:
$(contents "$runtime")"
[ "$(contents "$dev")" = "$expected_dev" ] ||
  fail "liborvandel-dev holds other files than expected:
$(contents "$dev")"
dpkg-deb --contents "$runtime" | grep -q " \./$multiarch/libOrvandel.so.0 -> libOrvandel.so.0.1.0\$" ||
  fail "libOrvandel.so.0 is not a link to libOrvandel.so.0.1.0"
dpkg-deb --contents "$dev" | grep -q " \./$multiarch/libOrvandel.so -> libOrvandel.so.0\$" ||
  fail "libOrvandel.so is not a link to libOrvandel.so.0"
echo "both packages hold exactly their files, owned by root/root"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb --extract "$runtime" "$root"
dpkg-deb --extract "$dev" "$root"
libdir=$root/$multiarch

soname=$(readelf -d "$libdir/libOrvandel.so.0.1.0" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libOrvandel.so.0 ] || fail "soname is '$soname', not libOrvandel.so.0"
if [ -n "$manpage" ]; then
  gzip -dc "$root/usr/share/man/man3/SambaArray.3.gz" | cmp -s - "$manpage" ||
    fail "the packaged manual page differs from $manpage"
fi

echo "== find_package"
cmake -S "$consumer" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$root/usr" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_PACKAGE_NO_SYSTEM_PACKAGE_REGISTRY=ON \
  -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON >/dev/null
found=$(sed -n 's/^Orvandel_DIR:PATH=//p' "$scratch/cmake/CMakeCache.txt")
[ "$found" = "$libdir/cmake/Orvandel" ] || fail "find_package found $found, not the extracted package"
cmake --build "$scratch/cmake" >/dev/null
LD_LIBRARY_PATH=$libdir "$scratch/cmake/consumer"

echo "== pkg-config"
pcdir=$libdir/pkgconfig
pc_libdir=$(PKG_CONFIG_PATH=$pcdir pkg-config --variable=libdir orvandel)
[ "$(cd "$pc_libdir" && pwd -P)" = "$(cd "$libdir" && pwd -P)" ] ||
  fail "orvandel.pc gives libdir $pc_libdir, not the extracted $libdir"
# shellcheck disable=SC2046 # pkg-config's flags are meant to be split
g++ -m32 -o "$scratch/consumer-pc" "$consumer/main.cpp" \
  $(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs orvandel)
LD_LIBRARY_PATH=$libdir "$scratch/consumer-pc"

echo "packages consumed from $(basename "$runtime") and $(basename "$dev")"
