#!/usr/bin/env bash
# Cross-builds Zektrel for Debian arm64 and runs every test under qemu-user:
#   [JOBS=N] scripts/test-arm64.sh [BUILD_DIR]      (N jobs at once; every processor unless given)
# The arm64 libraries are Debian's multiarch arm64 packages, downloaded with a private apt state
# and unpacked into BUILD_DIR/sysroot without being installed: installing them beside the
# native ones would force the installed amd64 twins of the same packages (libc6, linux-libc-dev)
# to the archive's version. On the machine itself it installs only the cross compiler and
# qemu-user, after a simulation shows that no installed package is removed, upgraded or
# downgraded, and registers qemu-user as the kernel's runner of arm64 programs (the tests start
# zkt as a child process). Not part of .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${1:-build-arm64}")
sysroot=$build_dir/sysroot
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

host_packages=(g++-aarch64-linux-gnu qemu-user)
missing=()
for p in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  if apt-get -s --no-install-recommends install "${missing[@]}" | grep -E '^Remv |^Inst [^ ]+ \['; then
    echo "test-arm64: installing ${missing[*]} would change the packages above; stopped" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# What the build and the tests link and load, for arm64.
target_packages=(
  libc6-dev libstdc++-12-dev libjpeg62-turbo-dev qt6-base-dev qt6-qpa-plugins libgl-dev zlib1g-dev
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev libexif-dev libpng-dev libtomlplusplus-dev
  libtiff-dev libwebp-dev libheif-dev libde265-dev libgif-dev libavif-dev qt6-image-formats-plugins
  libjpeg-turbo-progs # djpeg, for bench/compare-arch.sh
)
if [ ! -e "$sysroot/.complete" ]; then
  apt_state=$build_dir/apt
  mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial"
  : >"$apt_state/status"
  apt_options=(
    -o APT::Architecture=arm64 -o APT::Architectures::=arm64
    -o Dir::State="$apt_state" -o Dir::State::Lists="$apt_state/lists"
    -o Dir::State::status="$apt_state/status" -o Dir::Cache="$apt_state/cache"
    -o APT::Sandbox::User=root -o Debug::NoLocking=true -o APT::Install-Recommends=false
  )
  apt-get "${apt_options[@]}" update -qq
  apt-get "${apt_options[@]}" install -y -qq --download-only "${target_packages[@]}"
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  for deb in "$apt_state"/cache/archives/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
  done
  touch "$sysroot/.complete"
fi

# Programs the tests start as children run under qemu too.
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ]; then
  $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
fi
if [ ! -e "$binfmt/qemu-aarch64" ]; then
  printf '%s' ':qemu-aarch64:M::\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-aarch64:F' |
    $sudo tee "$binfmt/register" >/dev/null
fi
export QEMU_LD_PREFIX=$sysroot
# pkg-config finds the arm64 libraries (libexif) in the sysroot, never the native ones.
export PKG_CONFIG_LIBDIR=$sysroot/usr/lib/aarch64-linux-gnu/pkgconfig:$sysroot/usr/share/pkgconfig
export PKG_CONFIG_SYSROOT_DIR=$sysroot
# Qt looks for its plugins beside its own library, whose path qemu does not map into the sysroot.
export QT_PLUGIN_PATH=$sysroot/usr/lib/aarch64-linux-gnu/qt6/plugins

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DZEKTREL_SYSROOT="$sysroot" >/dev/null
jobs=${JOBS:-$(nproc)}
cmake --build "$build_dir" --parallel "$jobs"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs"
