#!/usr/bin/env bash
# CI step: the Debian packages (built from scratch, checked by lintian,
# extracted and consumed), the API reference and the manual page.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/lib.sh

# libstdc++6:i386, not only the multilib lib32stdc++6: dpkg-shlibdeps must
# find the i386 package's libstdc++ to compute the runtime package's Depends.
need cmake make g++ g++-multilib pkg-config binutils file gzip dpkg-dev lintian \
  doxygen groff-base man-db libstdc++6:i386

# ORVANDEL_PACKAGE_BUILD: another build directory, for a run beside other builds.
build=${ORVANDEL_PACKAGE_BUILD:-build/package}
rm -rf "$build"

step "package: build the i386 library for /usr"
cmake --preset i386 -B "$build" -DORVANDEL_WERROR=ON \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib/i386-linux-gnu \
  -DORVANDEL_BUILD_TESTS=OFF -DORVANDEL_BUILD_EXAMPLES=OFF
cmake --build "$build" -j"$(nproc)"

step "package: cpack"
(cd "$build" && cpack)
for deb in "$build"/packages/*.deb; do
  echo "--- $deb"
  dpkg-deb --info "$deb"
  dpkg-deb --contents "$deb"
done

step "package: lintian"
# Errors fail the build; warnings and notes are shown for review.
lintian --fail-on error --display-info --show-overrides "$build"/packages/*.deb

step "package: extract, then build and run a consumer against the packages"
sh tests/package/consume_debs.sh "$build/packages" tests/consumer \
  "$PWD/cmake/i386-linux-gnu.cmake" man/SambaArray.3

step "API reference (Doxygen, warnings are errors)"
cmake --build "$build" --target docs
test -s "$build/docs/html/classSambaArray.html"

step "manual page SambaArray(3)"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z man/SambaArray.3 2>&1 >/dev/null)
warnings+=$(groff -ww -man -z man/SambaArray.3 2>&1)
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings" >&2
  exit 1
fi
echo "no warnings"
