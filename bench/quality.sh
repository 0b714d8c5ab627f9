#!/usr/bin/env bash
# The quality score of every level method on the photos of Debian's mate-backgrounds package
# (its nature folder: twelve photos) and a gray ramp, as the eye merges the dots at one output
# pixel's blur or another's: bench/quality.sh [--sigma S] [PICTURE...]
set -euo pipefail
cd "$(dirname "$0")/.."

photos=/usr/share/backgrounds/mate/nature
sigma=(--sigma 1)
if [ "${1:-}" = --sigma ]; then
  sigma=(--sigma "$2")
  shift 2
fi
if [ $# -eq 0 ] && [ ! -d "$photos" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -qq mate-backgrounds
fi
BUILD_TYPE=Release bash scripts/build.sh build-bench >/dev/null
if [ $# -eq 0 ]; then
  set -- "$photos"/*.jpg
fi
build-bench/bench/quality "${sigma[@]}" "$@"
