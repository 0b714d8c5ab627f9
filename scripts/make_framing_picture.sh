#!/usr/bin/env bash
# Draws docs/framing.png for the README with zkt and ImageMagick: a drawn landscape with the
# anchor's window and a crop marked on it, and what zkt makes of it framed four ways (each result
# at double size). Run by hand after a build: scripts/make_framing_picture.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 1200x520 gradient:'#7fb2e5-#f2f6fa' -size 1200x280 gradient:'#5f9a3c-#2f5a1c' \
  -append \
  -fill '#f5d33a' -draw 'circle 980,150 980,230' \
  -fill '#b03a2e' -draw 'rectangle 660,400 980,640' \
  -fill '#5a2a20' -draw 'polygon 630,405 820,270 1010,405' \
  -fill '#f0e6c8' -draw 'rectangle 700,450 780,520' -draw 'rectangle 860,450 940,520' \
  -fill '#3a2a1a' -draw 'rectangle 790,540 850,640' \
  -fill '#1e3d14' -draw 'circle 260,430 260,560' -fill '#4a3020' -draw 'rectangle 245,540 275,690' \
  -font DejaVu-Sans-Bold -fill '#ffffff' -pointsize 120 -draw "text 60,200 'P/ECE'" \
  -quality 92 "$work/photo.jpg"
zkt=("$build/cli/zkt")
convert_as() {  # NAME FLAGS...: the result as a gray PNG at double size
  local name=$1
  shift
  "${zkt[@]}" convert "$work/photo.jpg" -q -f -o "$work/$name.zkt" "$@"
  "${zkt[@]}" export "$work/$name.zkt" -o "$work/$name.png" --scale 2
}
convert_as anchor
convert_as crop --crop 640,300,420
convert_as rotate --rotate 90
convert_as fit --fit --pad black

# The photo at 2/5 of its size: the centre anchor's window (1200 x 826 would not fit: 1162 x 800
# at x 19) in white, the crop 640,300,420 (289 rows) in red.
convert "$work/photo.jpg" -resize 480x320 -fill none -strokewidth 2 \
  -stroke white -draw "rectangle 8,0 472,319" \
  -stroke '#e03030' -draw "rectangle 256,120 424,235" \
  "$work/source.png"
montage -font DejaVu-Sans -pointsize 14 -background '#f4f4f4' -geometry +8+8 -tile 2x \
  -label 'default: -a center' "$work/anchor.png" \
  -label '--crop 640,300,420' "$work/crop.png" \
  -label '--rotate 90' "$work/rotate.png" \
  -label '--fit --pad black' "$work/fit.png" \
  "$work/results.png"
montage -font DejaVu-Sans -pointsize 14 -background '#f4f4f4' -geometry +8+8 -tile 2x \
  -label 'the picture, 1200 x 800' "$work/source.png" -label '' "$work/results.png" \
  docs/framing.png
