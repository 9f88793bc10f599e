#!/usr/bin/env bash
# What the program costs while it idles, beside a plain Tk program drawing the
# same idle animations (tk_reference.tcl, run with `wish`) on the same X server
# in the same run: the main window visible on Home, then unmapped (as when
# minimised; Xvfb runs no window manager, so the window is unmapped directly),
# then mapped again. Each figure is taken `repeats` times, alternating with
# the reference, and printed as a range: other work on the machine moves them.
# CPU time and wake-ups come from /proc/PID/task/*/schedstat (time on a core in
# nanoseconds, times scheduled onto a core), summed over the process's threads.
# Prints figures and asserts nothing.
# Usage: idle_bench.sh KRO_PROGRAM TK_REFERENCE [seconds=10] [repeats=3]
# Needs DISPLAY and the X server's process id in KRO_XVFB_PID.
set -euo pipefail
program=$1
reference=$2
seconds=${3:-10}
repeats=${4:-3}
: "${DISPLAY:?}" "${KRO_XVFB_PID:?}"
# shellcheck source=tests/windows/app_driver.sh
source "$(dirname "$0")/../tests/windows/app_driver.sh"

# "NS RUNS" of a process: time on a core and times scheduled, all its threads.
sched() {
  local pid=$1 ns=0 runs=0 a c f
  for f in /proc/"$pid"/task/*/schedstat; do
    read -r a _ c <"$f" 2>/dev/null || continue
    ns=$((ns + a))
    runs=$((runs + c))
  done
  echo "$ns $runs"
}

# X server CPU in nanoseconds (its main thread is enough for a share).
x_ns() { sched "$KRO_XVFB_PID" | cut -d' ' -f1; }

# measure PID → "CPU% WAKEUPS/s X%" over `seconds`.
measure() {
  local pid=$1 s0 s1 x0 x1
  s0=$(sched "$pid")
  x0=$(x_ns)
  sleep "$seconds"
  s1=$(sched "$pid")
  x1=$(x_ns)
  awk -v a="$s0" -v b="$s1" -v x0="$x0" -v x1="$x1" -v s="$seconds" 'BEGIN {
    split(a, p, " "); split(b, q, " ")
    printf "%.3f %.1f %.3f\n", (q[1] - p[1]) / 1e7 / s, (q[2] - p[2]) / s, (x1 - x0) / 1e7 / s
  }'
}

peak_rss_mib() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# range LIST...: "min–max" of the numbers given.
range() {
  printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END {
    if (lo == hi) print lo; else print lo "–" hi }'
}

vis=() vis_wake=() ratio_x=() vis_x=() hid=() hid_wake=() back=() tk=() tk_wake=() tk_x=() ratio=() rss=()
for ((r = 1; r <= repeats; r++)); do
  "$program" >/dev/null 2>&1 &
  pid=$!
  if ! wid=$(drv_wait_window "KRO OPTIMIZER" 60); then
    echo "idle_bench: the main window never showed" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  sleep 3  # past the delayed start of the particles
  read -r cpu wake x < <(measure "$pid")
  vis+=("$cpu") vis_wake+=("$wake") vis_x+=("$x")
  xdotool windowunmap "$wid"
  sleep 1
  read -r cpu wake x < <(measure "$pid")
  hid+=("$cpu") hid_wake+=("$wake")
  xdotool windowmap "$wid"
  sleep 1
  read -r cpu wake x < <(measure "$pid")
  back+=("$cpu")
  rss+=("$(peak_rss_mib "$pid")")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  wish "$reference" >/dev/null 2>&1 &
  tk_pid=$!
  sleep 2
  read -r cpu wake x < <(measure "$tk_pid")
  tk+=("$cpu") tk_wake+=("$wake") tk_x+=("$x")
  kill "$tk_pid" 2>/dev/null || true
  wait "$tk_pid" 2>/dev/null || true
  ratio+=("$(awk -v p="${vis[-1]}" -v t="$cpu" 'BEGIN { printf "%.3f", (t > 0 ? p / t : 0) }')")
  ratio_x+=("$(awk -v p="${vis[-1]}" -v px="${vis_x[-1]}" -v t="$cpu" -v tx="$x" \
    'BEGIN { printf "%.3f", (t + tx > 0 ? (p + px) / (t + tx) : 0) }')")
done

echo "idle, ${seconds} s a figure, ${repeats} runs alternating with the Tk reference (ranges over the runs):"
echo "  visible, Home:  program $(range "${vis[@]}") % of a core, $(range "${vis_wake[@]}") wake-ups/s; X server $(range "${vis_x[@]}") %"
echo "  Tk reference:   wish $(range "${tk[@]}") % of a core, $(range "${tk_wake[@]}") wake-ups/s; X server $(range "${tk_x[@]}") %"
echo "  ratio program/Tk (same run): $(range "${ratio[@]}")  (goal: at most 0.11); with each one's X server share: $(range "${ratio_x[@]}")"
echo "  hidden (unmapped): $(range "${hid[@]}") % of a core, $(range "${hid_wake[@]}") wake-ups/s  (goals: 0.2 %, 1/s)"
echo "  mapped again:      $(range "${back[@]}") % of a core"
echo "  peak RSS: $(range "${rss[@]}") MiB  (goal: at most 40)"
