#!/bin/sh
# Given a directory, the command checks the ELF files below it that name
# libOrvandel.so.0 in DT_NEEDED, never through a symbolic link (so a loop
# cannot catch it) nor into another file system, and says what it skipped.
# usage: directory.sh COMMAND LIBRARY LINKED-PROGRAM OTHER-PROGRAM SCRATCH
set -eu
compat=$1
library=$2
linked=$3
other=$4
scratch=$5
expect="sh $(dirname "$0")/expect.sh"
rm -rf "$scratch"
mkdir -p "$scratch/tree/bin" "$scratch/tree/lib/sub" "$scratch/empty"
cp "$linked" "$scratch/tree/bin/program"
cp "$other" "$scratch/tree/bin/other"
echo text >"$scratch/tree/bin/readme"
ln -s .. "$scratch/tree/lib/sub/loop"
ln -s ../../bin/program "$scratch/tree/lib/sub/program"
cp "$other" "$scratch/empty/other"

$expect 0 "$scratch/tree/bin/program: " "all exported: served" \
  "$scratch/tree: 2 ELF files below it, 1 with libOrvandel.so.0 in DT_NEEDED; 2 symbolic links not followed" \
  -- "$compat" --library "$library" "$scratch/tree"
$expect 0 "$scratch/empty: 1 ELF files below it, 0 with libOrvandel.so.0 in DT_NEEDED; a program that loads the library by name at run time (dlopen) would not show that in its file" \
  -- "$compat" --library "$library" "$scratch/empty"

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
fi
