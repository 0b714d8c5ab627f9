#!/usr/bin/env bash
# Renders the program icon, packaging/icons/zektrel.svg (a handheld whose screen shows the four
# gray levels), at the desktop's usual sizes into packaging/icons/ and at 32 x 32 into
# ui/zektrel.png (the window's own icon) with rsvg-convert (librsvg2-bin). Run by hand when the
# picture changes.
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" packaging/icons/zektrel.svg -o "packaging/icons/zektrel-$size.png"
done
cp packaging/icons/zektrel-32.png ui/zektrel.png
