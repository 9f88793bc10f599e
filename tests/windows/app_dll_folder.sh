#!/usr/bin/env bash
# The program started from a folder that also holds a DLL named like each of
# its imports that is not a KnownDLL (a Downloads folder), under Wine on the
# virtual display. Wine prefers its own built-in DLLs, so each of those names
# is set native-first here: a real Windows loader, too, would take them from
# the program's folder if it looked there. The program must reach its main
# window without loading any module from its folder: WINEDEBUG=+loaddll
# names every module loaded and where from, and each planted DLL marks its own
# loading in a file beside it.
# What the system loads for its own DLLs is beyond the program's reach (a
# KnownDLL's imports; here, Wine's user32 and shell32 load version.dll and
# comctl32 before main): a control program that imports only the program's
# KnownDLLs shows which those are, and none of them is planted.
# Usage: app_dll_folder.sh KROOptimizer.exe planted.dll WINEPREFIX known_imports_probe.exe
# Needs DISPLAY (scripts/test-windows starts a private Xvfb); without one it
# skips (exit 77).
set -euo pipefail
app=$1
planted=$2
export WINEPREFIX=$3
control=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/app_driver.sh
source "$here/app_driver.sh"

[ -f "$app" ] || drv_fail "no $app: scripts/build-windows makes it"
[ -f "$planted" ] || drv_fail "no planted DLL at $planted"
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no display; scripts/test-windows gives the suite a virtual one"
  exit 77
fi
[ -d "$WINEPREFIX" ] || drv_fail "no Wine prefix at $WINEPREFIX"

work=$(mktemp -d)
app_pid=""
cleanup() {
  # Only our own program, should a check have failed while it ran.
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

folder="$work/Downloads"
mkdir -p "$folder"
cp "$app" "$folder/KROOptimizer.exe"
mapfile -t names < <("$here/../../scripts/check-imports" --not-known "$app")
[ ${#names[@]} -gt 0 ] || drv_fail "the program imports no DLL that is not a KnownDLL: nothing to plant"

# The modules the control's own (main) thread loads, by base name.
WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=+loaddll wine "$control" >"$work/control.log" 2>&1 || true
tid=$(tr -d '\r' <"$work/control.log" | grep -i 'loaddll.*Loaded' |
  grep -iF "$(basename "$control")" | head -n1 | cut -d: -f1 || true)
[ -n "$tid" ] || drv_fail "the control program did not start"
mapfile -t by_system < <(tr -d '\r' <"$work/control.log" | grep "^$tid:trace:loaddll" |
  grep -i 'Loaded' | sed 's/.*\\\([^\\"]*\)" at .*/\1/' | tr '[:upper:]' '[:lower:]' |
  sed 's/\.dll$//' | sort -u)

overrides="mscoree,mshtml="
plant=()
skipped=()
for name in "${names[@]}"; do
  if printf '%s\n' "${by_system[@]}" | grep -qx "$name"; then
    skipped+=("$name")
    continue
  fi
  cp "$planted" "$folder/$name.dll"
  overrides+=";$name=n,b"
  plant+=("$name")
done
[ ${#plant[@]} -gt 0 ] || drv_fail "every import that is not a KnownDLL is loaded by the system itself"
echo "planted beside the program: ${plant[*]}"
[ ${#skipped[@]} -eq 0 ] || echo "not planted, loaded by the system for its own DLLs: ${skipped[*]}"

[ -z "$(drv_find_window "KRO OPTIMIZER")" ] ||
  drv_fail "a KRO OPTIMIZER window is already on $DISPLAY; this test needs the display to itself"
WINEDLLOVERRIDES="$overrides" WINEDEBUG=+loaddll wine "$folder/KROOptimizer.exe" >"$work/app.log" 2>&1 &
app_pid=$!
# Generous, as in app_end_to_end; a program that could not start ends early.
reached=false
deadline=$(($(drv_now_ms) + 180000))
while [ "$(drv_now_ms)" -lt "$deadline" ] && kill -0 "$app_pid" 2>/dev/null; do
  if [ -n "$(drv_find_window "KRO OPTIMIZER")" ]; then
    reached=true
    break
  fi
  sleep 0.1
done
# Closing it is not what is tested: the program is simply ended.
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""

# Wine reaches the host's /tmp through a drive letter: the folder's own name
# (unique) is what a loaded module's path must not contain, the program itself
# apart.
tag=$(basename "$work")
from_folder=$(tr -d '\r' <"$work/app.log" | grep -i "loaddll" | grep -i "Loaded" | grep -iF "$tag" |
  grep -iv 'KROOptimizer\.exe' || true)
marks=$(cd "$folder" && ls -- *.loaded 2>/dev/null || true)
status=0
if [ -n "$from_folder" ]; then
  echo "FAIL: modules loaded from the program's folder:" >&2
  echo "$from_folder" | sed 's/^/    /' >&2
  status=1
fi
if [ -n "$marks" ]; then
  echo "FAIL: planted DLLs that marked their loading: $(echo "$marks" | tr '\n' ' ')" >&2
  status=1
fi
if ! $reached; then
  echo "FAIL: the main window never showed" >&2
  tail -n 20 "$work/app.log" | sed 's/^/    /' >&2
  status=1
fi
loaded=$(tr -d '\r' <"$work/app.log" | grep -ci "loaddll.*Loaded" || true)
[ "$status" -eq 0 ] && echo "PASS: main window reached; $loaded modules loaded, none from the program's folder"
exit "$status"
