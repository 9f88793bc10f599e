#!/usr/bin/env bash
# Draws kro_optimizer.ico beside this script: a dark rounded square with an
# accent-blue frame and a "K" made of plain polygons (no font involved), in
# the window's own palette, at the sizes Windows asks an icon for.
# Needs ImageMagick; the build uses the committed result and needs nothing.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 256x256 xc:none \
  -fill '#0a0c10' -stroke '#4a90e2' -strokewidth 12 -draw 'roundrectangle 10,10 245,245 48,48' \
  -stroke none -fill '#4a90e2' \
  -draw 'polygon 66,52 106,52 106,204 66,204' \
  -draw 'polygon 106,124 162,52 208,52 136,140 106,140' \
  -fill '#6bb0ff' -draw 'polygon 120,132 150,118 212,204 166,204' \
  -fill '#c9185b' -draw 'circle 196,196 196,182' \
  "$work/icon-256.png"
for s in 16 24 32 48 64; do
  convert "$work/icon-256.png" -resize ${s}x${s} "$work/icon-$s.png"
done
convert "$work"/icon-{16,24,32,48,64,256}.png -depth 8 kro_optimizer.ico
ls -l kro_optimizer.ico
