#!/bin/sh
# Given a directory, the command checks the ELF files below it that use or
# need libOrvandel.so.0 (by its names, as a plugin linked without
# -lOrvandel does, by DT_NEEDED, or as texts, as a program that loads it at
# run time does), never through a symbolic link (so a loop cannot catch
# it) nor into another file system, and names what it did not search.
# Core dumps are counted and skipped.
# usage: directory.sh COMMAND LIBRARY LINKED-PROGRAM OTHER-PROGRAM SCRATCH PLUGIN DLOPEN-CALLER
set -eu
compat=$1
library=$2
linked=$3
other=$4
scratch=$5
plugin=$6
dlopen=$7
expect="sh $(dirname "$0")/expect.sh"
rm -rf "$scratch"
mkdir -p "$scratch/tree/bin" "$scratch/tree/lib/sub" "$scratch/empty" "$scratch/outside"
cp "$linked" "$scratch/tree/bin/program"
cp "$other" "$scratch/tree/bin/other"
echo text >"$scratch/tree/bin/readme"
ln -s .. "$scratch/tree/lib/sub/loop"
ln -s ../../bin/program "$scratch/tree/lib/sub/program"
cp "$other" "$scratch/empty/other"

$expect 0 "$scratch/tree/bin/program: " "all exported: served" \
  "$scratch/tree: 2 ELF files below it, 1 uses or needs the library (1 with libOrvandel.so.0 in DT_NEEDED); 2 symbolic links not followed" \
  -- "$compat" --library "$library" "$scratch/tree"
$expect 0 "$scratch/empty: 1 ELF file below it, 0 use or need the library (0 with libOrvandel.so.0 in DT_NEEDED)" \
  -- "$compat" --library "$library" "$scratch/empty"

# A plugin without DT_NEEDED is found by its names, a program that loads
# the library at run time by its texts; a core dump is skipped, and does
# not make the scan's status 2.
cp "$plugin" "$scratch/tree/lib/plugin.so"
cp "$dlopen" "$scratch/tree/bin/loader"
cp "$other" "$scratch/tree/core"
printf '\004' | dd of="$scratch/tree/core" bs=1 seek=16 conv=notrunc 2>/dev/null  # e_type ET_CORE
$expect 3 "$scratch/tree/lib/plugin.so: " "$scratch/tree/bin/loader: loads the library at run time" \
  "$scratch/tree: 5 ELF files below it, 3 use or need the library (1 with libOrvandel.so.0 in DT_NEEDED); 1 that cannot use a library (core dumps and the like) skipped" \
  -- "$compat" --library "$library" "$scratch/tree"
if "$compat" --library "$library" "$scratch/tree" 2>&1 | grep -F "$scratch/tree/core"; then
  echo "FAIL: the core dump is shown"
  exit 1
fi
rm "$scratch/tree/bin/loader"

# A link out of the tree to a directory is named as not searched, and
# makes the status 3 where it would be 0; a link out of it to a file is
# checked by the link's name.
cp "$linked" "$scratch/outside/program"
ln -s ../outside "$scratch/tree/outside"
ln -s ../../outside/program "$scratch/tree/bin/outside-program"
rm "$scratch/tree/lib/plugin.so"
$expect 3 "served $scratch/tree/bin/program" "not-searched $scratch/tree/outside" \
  "served $scratch/tree/bin/outside-program" \
  -- "$compat" --porcelain --library "$library" "$scratch/tree"
$expect 3 "$scratch/tree/outside: a symbolic link to $(cd "$scratch/outside" && pwd -P), outside $(cd "$scratch/tree" && pwd -P), not searched" \
  -- "$compat" --library "$library" "$scratch/tree"
rm "$scratch/tree/outside"
$expect 0 "served $scratch/tree/bin/outside-program" \
  -- "$compat" --porcelain --library "$library" "$scratch/tree"
rm "$scratch/tree/bin/outside-program"

# Unreadable directories, where this runs without the privilege to read
# them anyway.
mkdir "$scratch/tree/locked"
chmod 000 "$scratch/tree/locked"
if ! ls "$scratch/tree/locked" >/dev/null 2>&1; then
  $expect 2 "orvandel-compat: $scratch/tree/locked: cannot read the directory: Permission denied" \
    "$scratch/tree/bin/program: " -- "$compat" --library "$library" "$scratch/tree"
fi
chmod 755 "$scratch/tree/locked"

# Another file system: /dev/pts, where it is mounted inside /dev (whose
# other entries this may not all be allowed to read).
if [ -d /dev/pts ] && [ "$(stat -c %d /dev)" != "$(stat -c %d /dev/pts)" ]; then
  if ! "$compat" --library "$library" /dev 2>&1 | grep -qxF "/dev/pts: on another file system, not searched"; then
    echo "FAIL: /dev/pts not named as another file system"
    exit 1
  fi
  if ! "$compat" --porcelain --library "$library" /dev 2>&1 | grep -qxF "not-searched /dev/pts"; then
    echo "FAIL: /dev/pts not named in the porcelain form"
    exit 1
  fi
fi
