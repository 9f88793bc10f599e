# shellcheck shell=bash
# Sourced by the tests that drive the program (app_end_to_end.sh,
# app_scales.sh) and by the benchmarks (bench/wine_app_bench.sh,
# bench/idle_bench.sh): the one shell library that drives the
# program from outside, on an X display, the way a user does. Windows are found
# by their titles, places on screen by the layout and by the palette's colours
# in screenshots; the pointer is real X input (xdotool).
# Needs xdotool and ImageMagick (import, convert).

drv_now_ms() { echo $(($(date +%s%N) / 1000000)); }

drv_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ---- the program's constants, read from its sources ------------------------
# Read, not copied: a colour or a size changed in the code reaches every test
# and benchmark that drives the program at once, and one that can no longer
# be found stops the drive with its name.
drv_source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# drv_colour NAME [FILE]: the colour `inline constexpr Rgb NAME{0xrr, 0xgg,
# 0xbb}` of the palette (src/ui/style/palette.h) or of FILE (from src/), as
# six hex digits.
drv_colour() {
  sed -n "s/^inline constexpr Rgb $1{0x\([0-9a-fA-F]\{2\}\), 0x\([0-9a-fA-F]\{2\}\), 0x\([0-9a-fA-F]\{2\}\)}.*/\1\2\3/p" \
    "$drv_source_root/src/${2:-ui/style/palette.h}" | tr '[:upper:]' '[:lower:]' | head -n1
}

# drv_int FILE NAME: the integer of `constexpr int NAME = N;` in FILE (from src/).
drv_int() {
  sed -n "s/.*constexpr int $2 = \([0-9][0-9]*\);.*/\1/p" "$drv_source_root/src/$1" | head -n1
}

# drv_constant VARIABLE VALUE WHERE: sets a read-only VARIABLE, or stops when
# the value could not be read.
drv_constant() {
  [ -n "$2" ] || drv_fail "$1: not found in the sources ($3); the drive needs it"
  readonly "$1=$2"
}

# The palette, as six hex digits (used by the scripts that source this).
for _name in BG SIDEBAR_BG CARD_BG ACCENT ACCENT_DIM PINK WHITE CLOCK_TEXT CLOSE_TEXT; do
  drv_constant "DRV_$_name" "$(drv_colour "$_name")" "ui/style/palette.h: $_name"
done
unset _name
# The track of the sidebar's CPU and RAM meters.
drv_constant DRV_METER_TRACK "$(drv_colour TRACK ui/window/sidebar/system_meters.cpp)" \
  "ui/window/sidebar/system_meters.cpp: TRACK"

# The layout of the main window, in its own pixels.
# The title bar's height; its 1-px line is the next row.
drv_constant DRV_TITLE_BAR "$(drv_int ui/window/title_bar/title_bar.h HEIGHT)" "TitleBar::HEIGHT"
# The sidebar's width; its 1-px line is the next column.
drv_constant DRV_SIDEBAR "$(drv_int ui/window/sidebar/sidebar_instances.h SIDEBAR_WIDTH)" "SIDEBAR_WIDTH"
# The bottom bar's height, with a 1-px line below it.
drv_constant DRV_BOTTOM_BAR "$(drv_int ui/window/bottom_bar/action_bar.h HEIGHT)" "ActionBar::HEIGHT"
# A card's toggle.
drv_constant DRV_TOGGLE_WIDTH "$(drv_int ui/pages/option_card.h WIDTH)" "the toggle's WIDTH"
# shellcheck disable=SC2034
drv_constant DRV_TOGGLE_HEIGHT "$(drv_int ui/pages/option_card.h HEIGHT)" "the toggle's HEIGHT"
# Three sizes the code spells as literals where it draws, with no name to
# read: the rounded outline's corner ellipse (the window's region), an option
# card's height without its 1-px border, and a card's distance from the
# content's edges (option_card.cpp's margins). A name in the code for each
# would let these be read too.
readonly DRV_CORNER=30
readonly DRV_CARD_HEIGHT=76
readonly DRV_CARD_SIDE=36

# ---- the start of a test that drives the program ----------------------------
# drv_begin APP WINEPREFIX: Wine's settings for the prefix; the program, a
# display and the prefix checked (without a display the test is skipped,
# exit 77: scripts/test-windows gives the suite a virtual one); a scratch
# folder in `work`; `app_pid` empty, for the test to hold the program it
# starts. At exit that program is ended if it still runs, the test's own
# drv_on_exit runs if it has one, and the scratch folder goes.
drv_begin() {
  app=$1
  export WINEPREFIX=$2
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # The file a user gets, made by scripts/build-windows; never an older one.
  [ -f "$app" ] || drv_fail "no $app: scripts/build-windows makes it"
  if [ -z "${DISPLAY:-}" ]; then
    echo "SKIP: no display; scripts/test-windows gives the suite a virtual one"
    exit 77
  fi
  [ -d "$WINEPREFIX" ] || drv_fail "no Wine prefix at $WINEPREFIX"
  work=$(mktemp -d)
  app_pid=""
  trap drv_end EXIT
}

drv_end() {
  # Only our own program, should a check have failed while it ran.
  if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  if declare -F drv_on_exit >/dev/null; then drv_on_exit || true; fi
  [ -n "${work:-}" ] && rm -rf "$work"
  return 0
}

# drv_find_window TITLE: the id of a visible window with exactly that title.
drv_find_window() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
}

# drv_wait_window TITLE SECONDS: waits for it and prints its id.
drv_wait_window() {
  local deadline w
  deadline=$(($(drv_now_ms) + $2 * 1000))
  while [ "$(drv_now_ms)" -lt "$deadline" ]; do
    w=$(drv_find_window "$1")
    if [ -n "$w" ]; then
      echo "$w"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# drv_wait_gone TITLE SECONDS: waits until no visible window has that title.
drv_wait_gone() {
  local deadline
  deadline=$(($(drv_now_ms) + $2 * 1000))
  while [ "$(drv_now_ms)" -lt "$deadline" ]; do
    [ -z "$(drv_find_window "$1")" ] && return 0
    sleep 0.02
  done
  return 1
}

# drv_geometry WINDOW: sets X Y WIDTH HEIGHT of the window on the screen.
drv_geometry() {
  local line
  X=""
  while IFS= read -r line; do
    case "$line" in
      X=* | Y=* | WIDTH=* | HEIGHT=*) eval "${line%%=*}=\${line#*=}" ;;
    esac
  done < <(xdotool getwindowgeometry --shell "$1")
  [ -n "$X" ]
}

# drv_shot FILE X Y W H: the screen's rectangle as raw RGB, 3 bytes a pixel.
drv_shot() {
  import -window root -crop "$4x$5+$2+$3" +repage -depth 8 "rgb:$1"
}

# drv_pixel FILE WIDTH X Y: the colour at (X, Y) of a shot WIDTH pixels wide.
drv_pixel() {
  od -An -tx1 -j $((($4 * $2 + $3) * 3)) -N3 "$1" | tr -d ' \n'
}

# drv_pixels FILE W H: reads "x y" lines and prints the colour of each point,
# in order, one "rrggbb" a line (one pass over the shot for all of them).
drv_pixels() {
  local format="" x y
  while read -r x y _; do format+="%[hex:p{$x,$y}]\n"; done
  [ -n "$format" ] || return 0
  convert -size "$2x$3" -depth 8 "rgb:$1" -format "$format" info: | tr '[:upper:]' '[:lower:]'
}

# drv_bbox FILE W H COLOUR [CROP]: the bounding box of the pixels of exactly
# that colour (within CROP, "wxh+x+y" of the shot) as "x y w h" in the shot's
# pixels; empty when there is none.
drv_bbox() {
  local crop=${5:-$2x$3+0+0} box w h x y
  box=$(convert -size "$2x$3" -depth 8 "rgb:$1" -crop "$crop" +repage \
    -fill black +opaque "#$4" -format '%@' info: 2>/dev/null)
  w=${box%%x*}
  box=${box#*x}
  h=${box%%+*}
  box=${box#*+}
  x=${box%%+*}
  y=${box#*+}
  [ -n "$w" ] && [ "$w" -gt 0 ] || return 0
  crop=${crop#*+}
  echo "$((x + ${crop%%+*})) $((y + ${crop#*+})) $w $h"
}

# drv_click SCREEN_X SCREEN_Y: a real left click there.
drv_click() {
  xdotool mousemove --sync "$1" "$2" click 1
}

# Colours along a row or a column of a shot W × H, one "rrggbb" a line.
drv_row() {  # FILE W Y
  od -An -v -tx1 -j $(($3 * $2 * 3)) -N $(($2 * 3)) "$1" | tr -s ' \n' '\n' | sed '/^$/d' | paste -d '' - - -
}
drv_column() {  # FILE W H X
  convert -size "$2x$3" -depth 8 "rgb:$1" -crop "1x$3+$4+0" +repage -depth 8 rgb:- |
    od -An -v -tx1 | tr -s ' \n' '\n' | sed '/^$/d' | paste -d '' - - -
}

# drv_runs COLOUR [not]: reads colours (one a line) and prints the runs of
# that colour (or, with "not", of any other) as "first last" index lines.
drv_runs() {
  awk -v c="$1" -v invert="${2:-}" '
    { hit = invert == "not" ? $1 != c : $1 == c }
    hit && start < 0 { start = NR - 1 }
    !hit && start >= 0 { print start, NR - 2; start = -1 }
    BEGIN { start = -1 }
    END { if (start >= 0) print start, NR - 1 }'
}
