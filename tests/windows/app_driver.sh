# shellcheck shell=bash
# Sourced by app_end_to_end.sh and bench/wine_app_bench.sh: drives the
# program from outside, on an X display, the way a user does. Windows are found
# by their titles, places on screen by the layout and by the palette's colours
# in screenshots; the pointer is real X input (xdotool).
# Needs xdotool and ImageMagick (import, convert).

# The palette, as six hex digits (used by the scripts that source this).
# shellcheck disable=SC2034
readonly DRV_BG=0d0f12
readonly DRV_SIDEBAR_BG=0a0c10
readonly DRV_CARD_BG=141618
readonly DRV_ACCENT=4a90e2
readonly DRV_ACCENT_DIM=2a4a6a
readonly DRV_PINK=c9185b
readonly DRV_WHITE=ffffff
readonly DRV_CLOCK_TEXT=2e2e38
readonly DRV_CLOSE_TEXT=2a2a32

# The layout of the main window, in its own pixels.
readonly DRV_TITLE_BAR=56     # title bar height; its 1-px line is the next row
readonly DRV_SIDEBAR=220      # sidebar width; its 1-px line is the next column
readonly DRV_BOTTOM_BAR=70    # bottom bar height, with a 1-px line below it
readonly DRV_CORNER=30        # the rounded outline's corner ellipse
readonly DRV_CARD_HEIGHT=76   # an option card without its 1-px border
readonly DRV_CARD_SIDE=36     # a card's distance from the content's edges

drv_now_ms() { echo $(($(date +%s%N) / 1000000)); }

drv_fail() {
  echo "FAIL: $*" >&2
  exit 1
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
