#!/usr/bin/env bash
# Draws docs/methods.png: one photo under every level method, each at double size with its name.
# The methods are the ones `zkt convert --help` lists. Needs ImageMagick's montage and, for the
# default photo, Debian's mate-backgrounds.   scripts/make_montage.sh [PHOTO]
set -euo pipefail
cd "$(dirname "$0")/.."

photo=${1:-/usr/share/backgrounds/mate/nature/LadyBird.jpg}
need=()
command -v montage >/dev/null || need+=(imagemagick)
[ $# -gt 0 ] || [ -e "$photo" ] || need+=(mate-backgrounds)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -qq "${need[@]}"
fi
bash scripts/build.sh build >/dev/null
zkt=build/cli/zkt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The level methods' names: the lines after the heading of -l in the help that start with one
# (a wrapped summary goes on further in), up to the blank one.
methods=$("$zkt" convert --help | sed -n '/^How gray becomes four levels/,/^$/p' | awk '/^  [^ ]/ {print $1}')
tiles=()
n=0
for method in $methods; do
  n=$((n + 1))
  out=$(printf '%s/%02d.zkt' "$work" "$n")
  "$zkt" convert -q -f -l "$method" --preview --scale 2 -o "$out" "$photo"
  tiles+=(-label "$method" "${out%.zkt}.png")
done
montage -font /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf -pointsize 15 \
  "${tiles[@]}" -tile 3x -geometry +6+6 -background white docs/methods.png
echo "docs/methods.png: $n methods on $(basename "$photo")"
