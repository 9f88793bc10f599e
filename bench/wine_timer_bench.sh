#!/usr/bin/env bash
# Counts, from outside, the multimedia timers the Windows program makes under
# Wine: Qt for Windows starts one (timeSetEvent, a thread each under Wine, a
# 1-ms system tick on Windows) for every precise or short timer it arms. Wine's
# relay trace is limited to timeSetEvent, so nothing else is traced and the
# program runs at about its normal speed. Prints the calls a second over the
# idle main window, and the calls per spring while the pointer moves onto a
# card and off it again (each move starts one spring).
# Prints figures and asserts nothing.
# Usage: wine_timer_bench.sh KROOptimizer.exe [idle seconds] [hovers]
# Needs DISPLAY and WINEPREFIX with a running server (scripts/bench sets them up).
set -euo pipefail
exe=$1
idle_seconds=${2:-10}
hovers=${3:-5}
# shellcheck source=tests/windows/app_driver.sh
source "$(dirname "$0")/../tests/windows/app_driver.sh"
: "${WINEPREFIX:?}" "${DISPLAY:?}"

key='HKCU\Software\Wine\Debug'
wine reg add "$key" /v RelayInclude /t REG_SZ /d "winmm.timeSetEvent" /f >/dev/null 2>&1
log=$(mktemp)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wine reg delete "$key" /v RelayInclude /f >/dev/null 2>&1 || true
  rm -f "$log"
}
trap cleanup EXIT

calls() { grep -c "Call winmm.timeSetEvent" "$log" || true; }

WINEDEBUG=+relay wine "$exe" </dev/null >/dev/null 2>"$log" &
pid=$!
wid=$(drv_wait_window "KRO OPTIMIZER" 180) || {
  echo "multimedia timers: the main window never showed" >&2
  exit 1
}
sleep 3  # past the window's delayed starts
before=$(calls)
sleep "$idle_seconds"
idle=$(($(calls) - before))
awk -v n="$idle" -v s="$idle_seconds" \
  'BEGIN { printf "multimedia timers at idle: %d in %d s (%.2f/s)\n", n, s, n / s }'

# A card of the page the window opens on lies right of the sidebar, below
# the title; beside the window nothing moves.
drv_geometry "$wid"
card_x=$((X + WIDTH * 6 / 10))
card_y=$((Y + HEIGHT * 4 / 10))
xdotool mousemove --sync $((X + WIDTH + 20)) $((Y + HEIGHT / 2)) 2>/dev/null || true
sleep 1
before=$(calls)
for _ in $(seq "$hovers"); do
  xdotool mousemove --sync "$card_x" "$card_y"
  sleep 1
  xdotool mousemove --sync $((X + WIDTH + 20)) $((Y + HEIGHT / 2))
  sleep 1
done
springs=$((2 * hovers))
moving=$(($(calls) - before))
# The idle share of the same span is taken off.
awk -v n="$moving" -v k="$springs" -v idle="$idle" -v s="$idle_seconds" -v span="$((2 * hovers))" \
  'BEGIN { extra = n - idle / s * span; if (extra < 0) extra = 0;
           printf "multimedia timers while cards spring: %d in %d springs (%.2f a spring beyond idle)\n",
                  n, k, extra / k }'
