#!/usr/bin/env bash
# The Windows program under Wine at several display scales and screen sizes:
# each run starts it in a Wine virtual desktop of the screen's size, with the
# scale set in the prefix first (LogPixels), and checks, from outside:
#   - the window lies within the screen, and its width is 55 % of the
#     screen's width in the program's pixels times the scale (Qt follows the
#     scale, the grab is in device pixels);
#   - its outline (the system's window region) is the window's size, the
#     corner pixels outside it do not show the window, and the title bar's
#     line sits at 56 px times the scale;
#   - the sidebar's CPU and RAM meter tracks show whole;
#   - once, the taskbar button's and system menu's minimise and restore
#     (WM_SYSCOMMAND) work, and the style has what they need.
# Usage: app_scales.sh KROOptimizer.exe kro_window_probe.exe WINEPREFIX [CASE...]
#   CASE is WIDTHxHEIGHT@LOGPIXELS, by default 1920x1080@96, @144, @192,
#   1366x768@96 and 1280x720@96 (KRO_ALL_SCALES=1 adds @120 and @168).
# Needs DISPLAY (scripts/test-windows starts a private Xvfb before the prefix);
# without one it skips (exit 77).
set -euo pipefail
probe=$2
# shellcheck source=tests/windows/app_driver.sh
source "$(dirname "$0")/app_driver.sh"
# The prefix goes back to 100 %, for the tests after this one.
drv_on_exit() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
}
drv_begin "$1" "$3"
shift 3

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  cases=(1920x1080@96 1920x1080@144 1920x1080@192 1366x768@96 1280x720@96)
  [ "${KRO_ALL_SCALES:-}" = 1 ] && cases+=(1920x1080@120 1920x1080@168)
fi

# probe DESKTOP WHAT: the probe's answer, one "key values..." a line.
probe() {
  wine "$probe" "$1" "KRO OPTIMIZER" 120 "$2" 2>"$work/probe.err" | tr -d '\r'
}
value() {  # KEY FILE: the values after KEY
  awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }' "$2"
}

# track_rows FILE W H X0 X1: the rows of the shot where every pixel from
# X0 to X1 is a meter track or bar, as runs "first last".
track_rows() {
  local cw=$(($5 - $4 + 1))
  convert -size "$2x$3" -depth 8 "rgb:$1" -crop "${cw}x$3+$4+0" +repage -depth 8 rgb:- |
    od -An -v -tx1 | tr -s ' \n' '\n' | sed '/^$/d' | paste -d '' - - - |
    awk -v cw="$cw" -v h="$3" -v track="$DRV_METER_TRACK" -v bar="$DRV_ACCENT" '
      { row = int((NR - 1) / cw); if ($1 != track && $1 != bar) bad[row] = 1 }
      END { for (r = 0; r < h; r++) if (!(r in bad)) print r }' |
    awk 'NR == 1 || $1 != last + 1 { if (NR > 1) print first, last; first = $1 }
         { last = $1 } END { if (NR) print first, last }'
}

minimised_once=""
n=0
for c in "${cases[@]}"; do
  n=$((n + 1))
  size=${c%@*}
  dpi=${c#*@}
  sw=${size%x*}
  sh=${size#*x}
  echo "---- ${sw}x$sh at $((dpi * 100 / 96)) %"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    drv_fail "could not set LogPixels"
  desktop="kro_scale_$n"
  wine explorer "/desktop=$desktop,${sw}x$sh" "$app" >"$work/app.log" 2>&1 &
  app_pid=$!
  probe "$desktop" what >"$work/what" || drv_fail "$c: the main window never showed: $(cat "$work/probe.err")"
  # The outline comes a moment after the window.
  deadline=$(($(drv_now_ms) + 15000))
  while [ "$(value region "$work/what")" = none ] && [ "$(drv_now_ms)" -lt "$deadline" ]; do
    sleep 0.2
    probe "$desktop" what >"$work/what" || drv_fail "$c: the main window went: $(cat "$work/probe.err")"
  done
  read -r left top right bottom <<<"$(value window "$work/what")"
  w=$((right - left))
  h=$((bottom - top))
  echo "window ${w}x$h at ($left, $top), outline $(value region "$work/what")"

  # Within the screen; as wide as 55 % of the screen in the program's
  # pixels, in device pixels (a pixel either way for the rounding).
  [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "$sw" ] && [ "$bottom" -le "$sh" ] ||
    drv_fail "$c: the window is not within the ${sw}x$sh screen"
  logical_w=$(((sw * 96 + dpi / 2) / dpi))
  want_w=$(((logical_w * 55 / 100) * dpi / 96))
  [ $((w - want_w)) -ge -2 ] && [ $((w - want_w)) -le 2 ] ||
    drv_fail "$c: the window is $w wide, not about $want_w: not at the scale"
  # The outline is the window's size (a region's box may reach one further).
  read -r rl rt rr rb <<<"$(value region "$work/what")"
  [ "${rl:-}" = 0 ] && [ "${rt:-}" = 0 ] && [ $((rr - w)) -ge 0 ] && [ $((rr - w)) -le 1 ] &&
    [ $((rb - h)) -ge 0 ] && [ $((rb - h)) -le 1 ] ||
    drv_fail "$c: the outline $(value region "$work/what") does not match the ${w}x$h window"

  # The virtual desktop's place on the display, for the grabs.
  dwin=$(drv_wait_window "$desktop - Wine desktop" 30) || drv_fail "$c: no virtual desktop window"
  drv_geometry "$dwin"
  gx=$((X + left))
  gy=$((Y + top))

  # The meters: two tracks across the system block, each 4 px times the
  # scale, once the window has drawn (particles may cross: look again).
  side=$((220 * dpi / 96))
  x0=$((14 * dpi / 96))
  x1=$((206 * dpi / 96))
  tracks=""
  deadline=$(($(drv_now_ms) + 30000))
  while :; do
    drv_shot "$work/shot.rgb" "$gx" "$gy" "$w" "$h"
    mapfile -t tracks < <(track_rows "$work/shot.rgb" "$w" "$h" "$x0" "$x1")
    [ ${#tracks[@]} -eq 2 ] && break
    [ "$(drv_now_ms)" -lt "$deadline" ] || drv_fail "$c: the meters' tracks do not show (found: ${tracks[*]:-none})"
    sleep 0.3
  done
  echo "meter tracks at rows ${tracks[0]} and ${tracks[1]} of $h (sidebar $side wide)"

  # Corners cut; the edges between them the window's own.
  checks="$work/checks"
  printf '%s\n' "0 0" "$((w - 1)) 0" "0 $((h - 1))" "$((w - 1)) $((h - 1))" \
    "$((w / 2)) 0" "$((w / 2)) $((h - 1))" >"$checks"
  mapfile -t seen < <(drv_pixels "$work/shot.rgb" "$w" "$h" <"$checks")
  for i in 0 1 2 3; do
    case "${seen[$i]}" in
      "$DRV_SIDEBAR_BG" | "$DRV_BG" | "$DRV_ACCENT_DIM")
        drv_fail "$c: corner $i shows the window (${seen[$i]}): the outline does not fit" ;;
    esac
  done
  [ "${seen[4]}" = "$DRV_SIDEBAR_BG" ] || drv_fail "$c: the title bar's top edge is ${seen[4]}"
  [ "${seen[5]}" = "$DRV_ACCENT_DIM" ] || drv_fail "$c: the bottom line is ${seen[5]}"
  # The title bar's line, 56 px down in the program's pixels.
  line_at=$(drv_column "$work/shot.rgb" "$w" "$h" $((w / 2)) | drv_runs "$DRV_ACCENT_DIM" | head -n1)
  want_line=$(((56 * dpi + 48) / 96))
  [ -n "$line_at" ] && [ $((${line_at% *} - want_line)) -ge -1 ] && [ $((${line_at% *} - want_line)) -le 1 ] ||
    drv_fail "$c: the title bar's line is at rows ${line_at:-none}, not $want_line"
  echo "outline fits, corners cut, title line at row ${line_at% *}"

  if [ -z "$minimised_once" ]; then
    [ "$(value minimise_box "$work/what")" = 1 ] && [ "$(value system_menu "$work/what")" = 1 ] ||
      drv_fail "$c: the window's style has no minimise box or system menu"
    probe "$desktop" minimise >"$work/min" || drv_fail "$c: minimise: $(cat "$work/probe.err")"
    for k in minimised restored same_place; do
      [ "$(value "$k" "$work/min")" = 1 ] || drv_fail "$c: $k: $(tr '\n' ' ' <"$work/min")"
    done
    echo "minimised and restored in place (system menu command)"
    minimised_once=1
  fi

  probe "$desktop" close >/dev/null || drv_fail "$c: could not ask the window to close"
  deadline=$(($(drv_now_ms) + 30000))
  while kill -0 "$app_pid" 2>/dev/null; do
    [ "$(drv_now_ms)" -lt "$deadline" ] || drv_fail "$c: the program still runs 30 s after closing"
    sleep 0.1
  done
  wait "$app_pid" || true
  app_pid=""
done
echo "PASS"
