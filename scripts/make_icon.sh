#!/usr/bin/env bash
# Draws the program icon (32 x 32, 16 colours) into ui/zektrel.png with ImageMagick: a
# handheld whose screen shows the four gray levels. Run by hand when the picture changes.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 32x32 xc:none +antialias \
  -fill '#3a4a6b' -stroke '#1c2438' -draw 'roundrectangle 1,7 30,25 4,4' \
  -stroke none \
  -fill '#8a93a8' -draw 'rectangle 8,10 23,22' \
  -fill '#000000' -draw 'rectangle 9,11 11,21' \
  -fill '#555555' -draw 'rectangle 12,11 15,21' \
  -fill '#aaaaaa' -draw 'rectangle 16,11 19,21' \
  -fill '#ffffff' -draw 'rectangle 20,11 22,21' \
  -fill '#c8ccd8' -draw 'rectangle 4,14 4,18' -draw 'rectangle 2,16 6,16' \
  -fill '#e04040' -draw 'circle 26,14 27,15' \
  -fill '#40a040' -draw 'circle 26,19 27,20' \
  -colors 16 PNG8:ui/zektrel.png
