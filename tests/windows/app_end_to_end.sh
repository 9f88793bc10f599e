#!/usr/bin/env bash
# The Windows program under Wine, used as a user uses it: started in the
# throwaway prefix on the virtual display, then, with real pointer input, the
# "Menü Gecikmesini Kapat" card on Home switched on, applied (Yes) and undone
# (Yes), the registry value read back after each; the window's frame checked
# in a screenshot, its clock seen to advance, and the program closed with its
# ✕ button.
# Usage: app_end_to_end.sh KROOptimizer.exe kro_registry_probe.exe WINEPREFIX
# Needs DISPLAY (scripts/test-windows starts a private Xvfb before the prefix);
# without one it skips (exit 77).
set -euo pipefail
probe=$2
# shellcheck source=tests/windows/app_driver.sh
source "$(dirname "$0")/app_driver.sh"
drv_begin "$1" "$3"

registry_value() {
  wine "$probe" HKCU 'Control Panel\Desktop' MenuShowDelay 2>/dev/null | tr -d '\r'
}

# wait_for_value TEXT SECONDS: the commands run on worker threads, so the value
# may change a little after the success box has opened.
wait_for_value() {
  local deadline value=""
  deadline=$(($(drv_now_ms) + $2 * 1000))
  while [ "$(drv_now_ms)" -lt "$deadline" ]; do
    value=$(registry_value || true)
    [ "$value" = "$1" ] && return 0
    sleep 0.2
  done
  echo "MenuShowDelay is \"$value\"" >&2
  return 1
}

# Screen size → the window's place: 55 % × 65 %, centred; taller when the
# whole sidebar needs it, then centred on the screen's height (the virtual
# display has no taskbar). Other sizes and scales: app_scales.sh.
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
want_w=$((screen_w * 55 / 100))
want_h=$((screen_h * 65 / 100))
want_x=$(((screen_w - want_w) / 2))

# ---- start ----------------------------------------------------------------
[ -z "$(drv_find_window "KRO OPTIMIZER")" ] ||
  drv_fail "a KRO OPTIMIZER window is already on $DISPLAY; this test needs the display to itself"
# A new prefix holds Windows' default, which Undo puts back; from anything
# else Apply's 0 would prove nothing.
before=$(registry_value || true)
[ "$before" = 400 ] ||
  drv_fail "MenuShowDelay is \"$before\" before the start, not 400: the test needs a fresh prefix"
started=$(drv_now_ms)
wine "$app" >"$work/app.log" 2>&1 &
app_pid=$!
# Generous: a loaded machine starting a 30-MiB program under Wine is slow,
# and a loading screen may come first (it has a title of its own).
main=$(drv_wait_window "KRO OPTIMIZER" 180) || drv_fail "the main window never showed"
shown=$(drv_now_ms)
echo "main window shown $((shown - started)) ms after the start"
drv_geometry "$main" || drv_fail "no geometry for the main window"
[ "$X $WIDTH" = "$want_x $want_w" ] && [ "$HEIGHT" -ge "$want_h" ] && [ "$HEIGHT" -le "$screen_h" ] &&
  [ "$Y" -eq $(((screen_h - HEIGHT) / 2)) ] ||
  drv_fail "window at $X,$Y size ${WIDTH}x$HEIGHT on a ${screen_w}x$screen_h screen; wanted" \
    "${want_w} wide at x $want_x, at least $want_h high, centred"
W=$WIDTH
H=$HEIGHT
wx=$X
wy=$Y

# The pointer rests on the sidebar, away from anything that reacts to it.
xdotool mousemove --sync $((wx + 100)) $((wy + H / 2))

shot() { drv_shot "$1" "$wx" "$wy" "$W" "$H"; }

# ---- the clock, first look ---------------------------------------------------
clock_region="$((W / 2))x$((DRV_TITLE_BAR))+$((W / 2))+0"
clock_shot() {  # the clock's glyphs, cut out of a shot
  local file=$1 box
  box=$(drv_bbox "$file" "$W" "$H" "$DRV_CLOCK_TEXT" "$clock_region")
  [ -n "$box" ] || return 1
  read -r cx cy cw ch <<<"$box"
  convert -size "${W}x$H" -depth 8 "rgb:$file" -crop "$((cw + 8))x$((ch + 8))+$((cx - 4))+$((cy - 4))" \
    +repage -depth 8 "rgb:$2"
}
# The window draws its page once it is shown; wait for the clock's glyphs.
deadline=$(($(drv_now_ms) + 30000))
until shot "$work/first.rgb" && clock_shot "$work/first.rgb" "$work/clock0.rgb"; do
  [ "$(drv_now_ms)" -lt "$deadline" ] || drv_fail "no clock in the title bar"
  sleep 0.2
done
clock_minute=$(date +%Y%m%d%H%M)

# ---- the card --------------------------------------------------------------
# Cards are found down a column just inside their left edge (past the 4-px
# accent bar): each is a run of the card colour as high as a card.
card_column=$((DRV_SIDEBAR + 1 + DRV_CARD_SIDE + 1 + 4 + 6))
find_cards() {  # prints "top" of every card on the shot
  drv_column "$1" "$W" "$H" "$card_column" | drv_runs "$DRV_CARD_BG" |
    awk -v h="$DRV_CARD_HEIGHT" '$2 - $1 + 1 >= h - 2 && $2 - $1 + 1 <= h { print $1 }'
}
# Particles drift over the content: look again until the cards are whole.
card_top=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  shot "$work/cards.rgb"
  mapfile -t tops < <(find_cards "$work/cards.rgb")
  if [ ${#tops[@]} -ge 2 ]; then
    card_top=${tops[1]}
    break
  fi
  sleep 0.3
done
[ -n "$card_top" ] || drv_fail "fewer than two cards on Home"
# The second card on Home is "Menü Gecikmesini Kapat". Its toggle sits 20 px
# inside the card's right edge, DRV_TOGGLE_WIDTH × DRV_TOGGLE_HEIGHT, centred
# on the card's height.
card_right=$(drv_row "$work/cards.rgb" "$W" $((card_top + 3)) | drv_runs "$DRV_CARD_BG" |
  awk -v x="$card_column" '$1 <= x && $2 >= x { print $2 }')
[ -n "$card_right" ] || drv_fail "no right edge for the card at y $card_top"
toggle_x=$((card_right - 20 - DRV_TOGGLE_WIDTH / 2))
toggle_y=$((card_top + DRV_CARD_HEIGHT / 2))
echo "second card at y $card_top, toggle at ($toggle_x, $toggle_y)"

# ---- the bottom bar ---------------------------------------------------------
# From the right: Undo, then Apply, on the bar's middle row.
bar_row=$((H - 1 - DRV_BOTTOM_BAR / 2))
bar_buttons() {  # FILE → "left right" of Undo, then of Apply
  drv_row "$1" "$W" "$bar_row" | drv_runs "$DRV_SIDEBAR_BG" not | sort -k1,1nr |
    awk -v w="$W" '$1 > 221 && $2 < w - 15' | head -n2
}
mapfile -t buttons < <(bar_buttons "$work/cards.rgb")
[ ${#buttons[@]} -eq 2 ] || drv_fail "no Apply and Undo buttons in the bottom bar"
read -r undo_l undo_r <<<"${buttons[0]}"
read -r apply_l apply_r <<<"${buttons[1]}"
undo_x=$(((undo_l + undo_r) / 2))
apply_x=$(((apply_l + apply_r) / 2))

# A whole box for one Apply or Undo, answered Yes: sets OPEN_MS, how long
# after Yes the success box opened, and LIFE_MS, how long it stayed.
answer_yes() {  # BOX_TITLE YES_COLOUR
  local box bx by bw bh yes
  box=$(drv_wait_window "$1" 60) || drv_fail "no \"$1\" box"
  drv_geometry "$box"
  bx=$X by=$Y bw=$WIDTH bh=$HEIGHT
  # The box paints its buttons a moment after it is mapped.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    drv_shot "$work/box.rgb" "$bx" "$by" "$bw" "$bh"
    yes=$(drv_bbox "$work/box.rgb" "$bw" "$bh" "$2")
    [ -n "$yes" ] && break
    sleep 0.2
  done
  [ -n "$yes" ] || drv_fail "no Yes button in the \"$1\" box"
  read -r yx yy yw yh <<<"$yes"
  local clicked opened closed
  drv_click $((bx + yx + yw / 2)) $((by + yy + yh / 2))
  clicked=$(drv_now_ms)
  drv_wait_window "Başarılı" 60 >/dev/null || drv_fail "no success box after Yes in \"$1\""
  opened=$(drv_now_ms)
  # Commands run hidden: no console or other window comes up meanwhile.
  local others
  others=$(xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
    xdotool getwindowname "$w"
  done | grep -v -x -e "KRO OPTIMIZER" -e "Başarılı" -e "$1" || true)
  [ -z "$others" ] || drv_fail "other windows came up: $others"
  drv_wait_gone "Başarılı" 60 || drv_fail "the success box did not close by itself"
  closed=$(drv_now_ms)
  OPEN_MS=$((opened - clicked))
  LIFE_MS=$((closed - opened))
}

report_box() {  # WHAT OPEN_MS LIFETIME_MS
  local verdict="outside"
  [ "$3" -ge 1800 ] && [ "$3" -le 2200 ] && verdict="within"
  echo "$1: success box opened $2 ms after Yes and closed itself after $3 ms ($verdict 2 s ±10 %)"
}

# ---- apply ------------------------------------------------------------------
drv_click $((wx + toggle_x)) $((wy + toggle_y))
# Apply lights up once a change is pending.
deadline=$(($(drv_now_ms) + 15000))
until shot "$work/pending.rgb" &&
  [ "$(drv_pixel "$work/pending.rgb" "$W" $((apply_l + 2)) "$bar_row")" = "$DRV_ACCENT" ]; do
  [ "$(drv_now_ms)" -lt "$deadline" ] || drv_fail "Apply did not light up after the toggle"
  sleep 0.1
done
drv_click $((wx + apply_x)) $((wy + bar_row))
answer_yes "Onayla" "$DRV_ACCENT"
report_box "apply" "$OPEN_MS" "$LIFE_MS"
wait_for_value 0 60 || drv_fail "MenuShowDelay did not become 0 after Apply"
echo "MenuShowDelay after Apply: 0"

# ---- undo -------------------------------------------------------------------
drv_click $((wx + undo_x)) $((wy + bar_row))
answer_yes "Geri Al" "$DRV_PINK"
report_box "undo" "$OPEN_MS" "$LIFE_MS"
wait_for_value 400 60 || drv_fail "MenuShowDelay did not become 400 after Undo"
echo "MenuShowDelay after Undo: 400"
xdotool mousemove --sync $((wx + 100)) $((wy + H / 2))

# ---- the frame in a screenshot -----------------------------------------------
# As the frame tests do on Linux: palette colours at layout positions, here
# on the real screen, so the rounded outline shows too (the virtual screen's
# white behind the cut corners). Particles drift over the content, so each
# point is judged on three shots and must hold on two.
checks="$work/checks"
: >"$checks"
point() { echo "$1 $2 $3 $4" >>"$checks"; }  # X Y COLOUR WHAT
point 0 0 "$DRV_WHITE" "cut corner"
point $((W - 1)) 0 "$DRV_WHITE" "cut corner"
point 0 $((H - 1)) "$DRV_WHITE" "cut corner"
point $((W - 1)) $((H - 1)) "$DRV_WHITE" "cut corner"
point "$DRV_CORNER" 0 "$DRV_SIDEBAR_BG" "title bar's top edge past the corner"
point 0 "$DRV_CORNER" "$DRV_SIDEBAR_BG" "title bar's left edge below the corner"
# The outermost column and row belong to the window too, between the corners
# (on the left only the title bar's rows: the sidebar's contents may reach
# its edge).
point 0 "$DRV_TITLE_BAR" "$DRV_ACCENT_DIM" "left edge, line under the title bar"
for ((y = DRV_CORNER * 2 / 3; y < DRV_TITLE_BAR; y += 5)); do
  point 0 "$y" "$DRV_SIDEBAR_BG" "left edge, title bar"
done
for ((y = DRV_CORNER; y < H - DRV_CORNER; y += 13)); do
  if [ "$y" -lt "$DRV_TITLE_BAR" ] || [ "$y" -gt $((H - DRV_BOTTOM_BAR - 1)) ]; then
    point $((W - 1)) "$y" "$DRV_SIDEBAR_BG" "right edge, title or bottom bar"
  elif [ "$y" -gt "$DRV_TITLE_BAR" ] && [ "$y" -lt $((H - DRV_BOTTOM_BAR - 2)) ]; then
    point $((W - 1)) "$y" "$DRV_BG" "right edge, content"
  fi
done
for ((x = 20; x < W - 20; x += 7)); do
  point "$x" 2 "$DRV_SIDEBAR_BG" "title bar"
  point "$x" "$DRV_TITLE_BAR" "$DRV_ACCENT_DIM" "line under the title bar"
done
point 5 $((DRV_TITLE_BAR - 1)) "$DRV_SIDEBAR_BG" "title bar's last row"
point 5 $((DRV_TITLE_BAR + 1)) "$DRV_SIDEBAR_BG" "sidebar's first row"
for ((y = DRV_TITLE_BAR + 4; y < H - DRV_CORNER; y += 11)); do
  point "$DRV_SIDEBAR" "$y" "$DRV_ACCENT_DIM" "line right of the sidebar"
  if [ "$y" -lt $((H - DRV_BOTTOM_BAR - 1)) ]; then
    point $((DRV_SIDEBAR + 1)) "$y" "$DRV_BG" "content's left margin"
  fi
done
for ((x = DRV_SIDEBAR + 2; x < W - DRV_CORNER; x += 9)); do
  point "$x" $((H - 1)) "$DRV_ACCENT_DIM" "bottom line"
  point "$x" $((H - 2)) "$DRV_SIDEBAR_BG" "bottom bar's last row"
  point "$x" $((H - DRV_BOTTOM_BAR - 1)) "$DRV_SIDEBAR_BG" "bottom bar's first row"
done
for ((x = DRV_SIDEBAR + 2; x < DRV_SIDEBAR + DRV_CARD_SIDE; x += 5)); do
  point "$x" $((H - DRV_BOTTOM_BAR - 2)) "$DRV_BG" "content above the bottom bar"
done
for i in 1 2 3; do
  shot "$work/frame$i.rgb"
  sleep 0.25
done
for i in 1 2 3; do drv_pixels "$work/frame$i.rgb" "$W" "$H" <"$checks" >"$work/seen$i"; done
# A point holds when two of the three shots show its colour.
bad=$(paste -d ' ' "$checks" "$work/seen1" "$work/seen2" "$work/seen3" | awk '
  { colour = $3; n = NF; hits = ($(n - 2) == colour) + ($(n - 1) == colour) + ($n == colour)
    if (hits < 2) {
      what = $4; for (i = 5; i <= n - 3; i++) what = what " " $i
      printf "  %s at (%s, %s): wanted %s, saw %s %s %s\n", what, $1, $2, colour, $(n - 2), $(n - 1), $n > "/dev/stderr"
      bad++
    } }
  END { print bad + 0 }')
[ "$bad" -eq 0 ] || drv_fail "$bad of $(wc -l <"$checks") frame points are off"
echo "frame: $(wc -l <"$checks") points in their palette colours, corners cut"

# ---- the clock advances ------------------------------------------------------
# It shows hours and minutes: wait for the next minute if none has begun yet.
while [ "$(date +%Y%m%d%H%M)" = "$clock_minute" ]; do sleep 0.5; done
sleep 1.5  # the clock ticks once a second
deadline=$(($(drv_now_ms) + 10000))
until shot "$work/later.rgb" && clock_shot "$work/later.rgb" "$work/clock1.rgb" &&
  ! cmp -s "$work/clock0.rgb" "$work/clock1.rgb"; do
  [ "$(drv_now_ms)" -lt "$deadline" ] || drv_fail "the clock did not advance with the minute"
  sleep 0.5
done
echo "clock: advanced with the minute"

# ---- close with ✕ ------------------------------------------------------------
close=$(drv_bbox "$work/later.rgb" "$W" "$H" "$DRV_CLOSE_TEXT" "60x$DRV_TITLE_BAR+$((W - 60))+0")
[ -n "$close" ] || drv_fail "no ✕ button in the title bar"
read -r kx ky kw kh <<<"$close"
drv_click $((wx + kx + kw / 2)) $((wy + ky + kh / 2))
deadline=$(($(drv_now_ms) + 60000))
while kill -0 "$app_pid" 2>/dev/null; do
  [ "$(drv_now_ms)" -lt "$deadline" ] || drv_fail "the program still runs 60 s after ✕"
  sleep 0.1
done
wait "$app_pid" || drv_fail "the program ended with status $?"
app_pid=""
[ -z "$(drv_find_window "KRO OPTIMIZER")" ] || drv_fail "the main window is still there"
echo "closed with ✕: the process has ended"
echo "PASS"
