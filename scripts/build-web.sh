#!/usr/bin/env bash
# Builds the web page into a folder any static server can serve: scripts/build-web.sh [OUT]
# (default build-web/page). The engine, the .zkt format and source/'s picture loading are
# compiled with Debian's emscripten; libjpeg-turbo and libexif are built from Debian's source
# packages of the very versions the native build links, fetched with apt's source download in a
# private apt state (as scripts/test-arm64.sh fetches arm64 packages), so JPEGs decode with the
# same C code as zkt. The page's choices and captions come from the setting tables through
# web/native/settings_json. Needs emscripten and node-acorn (scripts/setup-web.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build-web/page}")
work=$(realpath -m "${ZEKTREL_WEB_BUILD:-build-web}")
# Debian 12's emscripten finds acorn through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$work"

# Debian's source packages of the native build's libjpeg-turbo, libexif and zlib, each unpacked
# into a folder of its name (with the version it was fetched at).
sources=$work/sources
apt_state=$work/apt
wanted=(libjpeg-turbo:libjpeg62-turbo-dev libexif:libexif-dev zlib:zlib1g-dev)
apt_options=(
  -o Dir::State="$apt_state" -o Dir::State::Lists="$apt_state/lists"
  -o Dir::State::status="$apt_state/status" -o Dir::Cache="$apt_state/cache"
  -o Dir::Etc::SourceList="$apt_state/sources.list" -o Dir::Etc::SourceParts="$apt_state/parts"
  -o APT::Sandbox::User=root -o Debug::NoLocking=true
)
updated=false
for pair in "${wanted[@]}"; do
  package=${pair%%:*}
  version=$(dpkg-query -W -f='${source:Version}' "${pair#*:}")
  [ "$(cat "$sources/$package/.fetched" 2>/dev/null)" = "$version" ] && continue
  if ! $updated; then
    mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial" "$apt_state/parts"
    : >"$apt_state/status"
    # deb-src lines of Debian's archive, for this private state alone.
    : >"$apt_state/sources.list"
    for suite in bookworm bookworm-updates; do
      echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main" >>"$apt_state/sources.list"
    done
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main" >>"$apt_state/sources.list"
    apt-get "${apt_options[@]}" update -qq
    updated=true
  fi
  mkdir -p "$sources/download"
  rm -rf "${sources:?}/$package"
  (cd "$sources/download" && apt-get "${apt_options[@]}" source -qq --download-only "$package=$version" &&
    dpkg-source -x -q "${package}_${version#*:}.dsc" "../$package" >/dev/null)
  echo "$version" >"$sources/$package/.fetched"
  rm -rf "$work/jpeg"
done

# libjpeg-turbo's C paths (WebAssembly has no SIMD of theirs). Its size checks run the compiled
# test programs' output, which emscripten's output defeats: the sizes are wasm32's.
jpeg_build=$work/jpeg
if [ ! -e "$jpeg_build/libjpeg.a" ]; then
  emcmake cmake -S "$sources/libjpeg-turbo" -B "$jpeg_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DWITH_SIMD=0 -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 \
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 >/dev/null
  cmake --build "$jpeg_build" --parallel 6 --target jpeg-static >/dev/null
fi

# The build tools, on this machine.
cmake -S web/native -B "$work/native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/native" --parallel 6 >/dev/null
mkdir -p "$work/generated"
"$work/native/cp932_table" "$work/generated/cp932_table.h"

emcmake cmake -S web/wasm -B "$work/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZEKTREL_JPEG_SOURCE="$sources/libjpeg-turbo" -DZEKTREL_JPEG_BUILD="$jpeg_build" \
  -DZEKTREL_EXIF_SOURCE="$sources/libexif" -DZEKTREL_ZLIB_SOURCE="$sources/zlib" \
  -DZEKTREL_CP932_TABLE="$work/generated/cp932_table.h" >/dev/null
cmake --build "$work/wasm" --parallel 6

rm -rf "$out"
mkdir -p "$out"
cp web/page/* "$out/"
cp "$work/wasm/zektrel.js" "$work/wasm/zektrel.wasm" "$out/"
cp web/node_modules/fflate/umd/index.js "$out/fflate.js"
"$work/native/settings_json" "$out/settings.json"
echo "build-web: the page is in $out"
