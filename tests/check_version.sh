#!/bin/sh
# The project's version lives in CMakeLists.txt's project(); every other file
# that names the current version must say the same: the user-facing changelog
# (its newest entry), the Debian changelog (its newest entry's upstream
# version) and the manual pages' title lines.
# usage: check_version.sh SOURCE-DIR VERSION
set -eu
tree=$1
version=$2
status=0

check() {
  if [ "$2" = "$version" ]; then
    echo "ok      $1: $2"
  else
    echo "FAILED  $1 names '$2', the build $version"
    status=1
  fi
}

check CHANGELOG.md "$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$tree/CHANGELOG.md" | head -n 1)"
debian=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "$tree/debian/changelog")
debian=${debian#*:}  # no epoch
check debian/changelog "${debian%-*}"  # no Debian revision
for page in "$tree"/man/*.[0-9]; do
  check "man/${page##*/}" "$(sed -n 's/^\.TH .*"libOrvandel \([^"]*\)".*/\1/p' "$page")"
done
exit $status
