#!/usr/bin/env bash
# Installs what the web page's build and tests need, when any is missing: Debian's emscripten
# (with node-acorn, which it needs), chromium for the browser tests, unzip to read the page's
# .zip, and the npm packages of web/package-lock.json (fflate, copied into the page, and
# puppeteer-core; no browser is downloaded: the tests drive Debian's chromium).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten node-acorn chromium unzip)
# Node.js from elsewhere (NodeSource's) brings its own npm.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi
if [ ! -e web/node_modules/.package-lock.json ] ||
  [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
