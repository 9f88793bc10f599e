#!/usr/bin/env bash
# Runs a Windows test program that lets the cleanups really run, in the
# throwaway prefix with its Z: taken away: Wine's Z: is the host's root, and
# the tests run as root, so a walk that went astray could reach the host. Z:
# comes back when the program ends. The program is copied into the prefix's
# C: to run without Z:. Links to the decoy folder the test fills are planted
# first where a user could put them: one inside Temp, one in the place of the
# thumbnail cache folder (Wine shows a Unix symbolic link as a reparse point).
# Usage: without_host_drive.sh PREFIX PROGRAM [arguments...]
set -euo pipefail
prefix=$1
program=$2
shift 2
export WINEPREFIX=$prefix

z="$prefix/dosdevices/z:"
target=$(readlink "$z" || true)
work="$prefix/drive_c/kro-without-z"
# shellcheck disable=SC2317 # called by the EXIT trap
restore() {
  rm -rf "$work"
  if [ -n "$target" ]; then ln -sfn "$target" "$z"; fi
}
trap restore EXIT
rm -f "$z"

local_folder="$prefix/drive_c/users/${USER:-$(id -un)}/AppData/Local"
mkdir -p "$local_folder/Temp" "$local_folder/Microsoft/Windows"
ln -sfn ../../../../../kro-decoy "$local_folder/Temp/junction"
rm -rf "$local_folder/Microsoft/Windows/Explorer"
ln -sfn ../../../../../../kro-decoy "$local_folder/Microsoft/Windows/Explorer"

mkdir -p "$work"
cp "$program" "$work/"
status=0
wine "C:\\kro-without-z\\$(basename "$program")" "$@" || status=$?
rm -f "$local_folder/Temp/junction" "$local_folder/Microsoft/Windows/Explorer"
exit $status
