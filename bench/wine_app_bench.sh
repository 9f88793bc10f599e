#!/usr/bin/env bash
# Figures for the Windows program under Wine, beside the native build on the
# same display: the executable's size, the time from starting it to its main
# window being shown, and the idle main window's CPU share over 10 s (the
# Wine prefix's processes plus the X server; natively the program plus the X
# server), visible and then with the window unmapped (as when minimised; the
# display runs no window manager), with the program's wake-ups a second.
# Prints figures and asserts nothing.
# Usage: wine_app_bench.sh KROOptimizer.exe [native kro_optimizer] [runs]
# Needs DISPLAY, WINEPREFIX with a running server (scripts/bench sets them up)
# and the X server's process id in KRO_XVFB_PID.
set -euo pipefail
exe=$1
native=${2:-}
runs=${3:-3}
# shellcheck source=tests/windows/app_driver.sh
source "$(dirname "$0")/../tests/windows/app_driver.sh"
: "${WINEPREFIX:?}" "${DISPLAY:?}" "${KRO_XVFB_PID:?}"

hz=$(getconf CLK_TCK)
idle_seconds=10

# The Windows program is also measured minimised from the Windows side (a
# small helper that calls ShowWindow), which is what pauses its clock there:
# unmapping its X window is not told to it. Built here when MinGW is at hand.
state_tool=""
tool_dir=$(mktemp -d)
trap 'rm -rf "$tool_dir"' EXIT
if command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
  x86_64-w64-mingw32-g++-posix -O2 -static -o "$tool_dir/wine_window_state.exe" \
    "$(dirname "$0")/wine_window_state.cpp" 2>/dev/null; then
  state_tool="$tool_dir/wine_window_state.exe"
fi

# CPU time (ticks) of the given processes together; gone ones count nothing.
cpu_ticks() {
  local total=0 pid stat
  for pid in "$@"; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }  # past the command name, which may hold blanks
    # shellcheck disable=SC2086
    set -- $stat
    total=$((total + ${12} + ${13}))  # utime, stime
  done
  echo "$total"
}

# The processes of our Wine prefix: the program, its services, the server.
prefix_pids() {
  local env
  for env in /proc/[0-9]*/environ; do
    if { tr '\0' '\n' <"$env"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      env=${env%/environ}
      echo "${env#/proc/}"
    fi
  done
}

# Times the process's threads were put on a core (wake-ups), all together.
wakeups() {
  local runs=0 f c
  for f in /proc/"$1"/task/*/schedstat; do
    read -r _ _ c <"$f" 2>/dev/null || continue
    runs=$((runs + c))
  done
  echo "$runs"
}

percent() {  # TICKS SECONDS → share of one core
  awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f %%", 100 * t / hz / s }'
}

# idle_ticks PID GROUP_PIDS...: the CPU ticks spent over idle_seconds by the
# program (TICKS_PROGRAM), by the group of processes it belongs to
# (TICKS_GROUP) and by the X server (TICKS_X), and the program's wake-ups a
# second (WAKEUPS).
idle_ticks() {
  local pid=$1 x0 g0 p0 w0
  shift
  x0=$(cpu_ticks "$KRO_XVFB_PID")
  g0=$(cpu_ticks "$@")
  p0=$(cpu_ticks "$pid")
  w0=$(wakeups "$pid")
  sleep "$idle_seconds"
  TICKS_X=$(($(cpu_ticks "$KRO_XVFB_PID") - x0))
  TICKS_GROUP=$(($(cpu_ticks "$@") - g0))
  TICKS_PROGRAM=$(($(cpu_ticks "$pid") - p0))
  # Threads that ended in between take their counts with them: then unknown.
  WAKEUPS=$(awk -v a="$w0" -v b="$(wakeups "$pid")" -v s="$idle_seconds" \
    'BEGIN { if (b < a) print "?"; else printf "%.1f", (b - a) / s }')
}

# run_once LABEL COMMAND...: starts the program, times its main window, then
# measures it idle; sets START_MS and prints the CPU line on the last run.
run_once() {
  local label=$1 pid started shown group others wid
  shift
  started=$(drv_now_ms)
  "$@" >/dev/null 2>&1 &
  pid=$!
  wid=$(drv_wait_window "KRO OPTIMIZER" 180) || {
    kill "$pid" 2>/dev/null
    echo "$label: the main window never showed" >&2
    return 1
  }
  shown=$(drv_now_ms)
  START_MS=$((shown - started))
  if [ "$MEASURE_IDLE" = yes ]; then
    sleep 3  # past the delayed start of the particles
    if [ "$label" = wine ]; then mapfile -t group < <(prefix_pids); else group=("$pid"); fi
    idle_ticks "$pid" "${group[@]}"
    IDLE_LINE="$(percent $((TICKS_GROUP + TICKS_X)) "$idle_seconds") of one core: the program $(percent "$TICKS_PROGRAM" "$idle_seconds") ($WAKEUPS wake-ups/s)"
    if [ "$label" = wine ]; then
      others=$((TICKS_GROUP - TICKS_PROGRAM))
      IDLE_LINE+=", the rest of Wine (server, services) $(percent "$others" "$idle_seconds")"
    fi
    IDLE_LINE+=", the X server $(percent "$TICKS_X" "$idle_seconds")"
    MINIMISED_LINE=""
    if [ "$label" = wine ] && [ -n "$state_tool" ] &&
      wine "$state_tool" minimise "KRO OPTIMIZER" </dev/null >/dev/null 2>&1; then
      sleep 1
      idle_ticks "$pid" "${group[@]}"
      MINIMISED_LINE="$(percent $((TICKS_GROUP + TICKS_X)) "$idle_seconds") of one core: the program $(percent "$TICKS_PROGRAM" "$idle_seconds") ($WAKEUPS wake-ups/s)"
      MINIMISED_LINE+=", the rest of Wine $(percent $((TICKS_GROUP - TICKS_PROGRAM)) "$idle_seconds")"
      MINIMISED_LINE+=", the X server $(percent "$TICKS_X" "$idle_seconds")"
      wine "$state_tool" restore "KRO OPTIMIZER" </dev/null >/dev/null 2>&1 || true
      sleep 1
    fi
    xdotool windowunmap "$wid" 2>/dev/null || true
    sleep 1
    idle_ticks "$pid" "${group[@]}"
    HIDDEN_LINE="$(percent $((TICKS_GROUP + TICKS_X)) "$idle_seconds") of one core: the program $(percent "$TICKS_PROGRAM" "$idle_seconds") ($WAKEUPS wake-ups/s)"
    HIDDEN_LINE+=", the X server $(percent "$TICKS_X" "$idle_seconds")"
  fi
  # Ended from outside: the figures are taken, nothing more is checked here.
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  drv_wait_gone "KRO OPTIMIZER" 30 || true
}

bench_program() {  # LABEL COMMAND...
  local label=$1 i times=()
  shift
  for ((i = 1; i <= runs; i++)); do
    MEASURE_IDLE=no
    [ "$i" -eq "$runs" ] && MEASURE_IDLE=yes
    run_once "$label" "$@" || return 0
    times+=("$START_MS")
  done
  printf '%-7s start to main window shown: %s ms (runs: %s)\n' "$label" \
    "$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')" \
    "${times[*]}"
  printf '%-7s idle main window, CPU over %d s: %s\n' "$label" "$idle_seconds" "$IDLE_LINE"
  if [ -n "$MINIMISED_LINE" ]; then
    printf '%-7s the same window minimised (from the Windows side), CPU over %d s: %s\n' "$label" \
      "$idle_seconds" "$MINIMISED_LINE"
  fi
  printf '%-7s the same window unmapped, CPU over %d s: %s\n' "$label" "$idle_seconds" "$HIDDEN_LINE"
}

bytes=$(stat -c %s "$exe")
echo "$exe: $(awk -v b="$bytes" 'BEGIN { printf "%.1f MiB", b / 1048576 }') ($bytes bytes)"
bench_program wine wine "$exe"
if [ -n "$native" ]; then
  bench_program native "$native"
fi
