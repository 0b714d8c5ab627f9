#!/usr/bin/env bash
# Installs the Debian packages Zektrel needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libjpeg-dev libjpeg-turbo-progs qt6-base-dev libgl-dev libcli11-dev zlib1g-dev libexif-dev libpng-dev
  libtomlplusplus-dev libheif-dev libde265-dev libgif-dev libavif-dev libwebp-dev libtiff-dev qt6-image-formats-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-format fonts-ipafont-gothic qt6-translations-l10n xvfb xauth
  desktop-file-utils appstream shared-mime-info bash-completion zsh file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
