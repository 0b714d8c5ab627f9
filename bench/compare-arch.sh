#!/usr/bin/env bash
# zkt on x86-64 against zkt on arm64 (under qemu-user), on the same pictures and settings:
#   bench/compare-arch.sh X86_BUILD ARM64_BUILD
# Makes 20 photo-like JPEGs of different sizes (make_photo_jpeg) and their pixels decoded once
# as BMPs (djpeg -dct float), converts each set with 108 settings (every crop, gray and original
# level method at six brightness values) and every newer level method (twice) with both builds, and
# counts the outputs that differ; then compares the two machines' decoded pixels (djpeg -dct
# float) of each JPEG.
# ARM64_BUILD is the folder of scripts/test-arm64.sh, whose sysroot qemu runs it with.
set -euo pipefail
x86=$(realpath "$1")
arm=$(realpath "$2")
export QEMU_LD_PREFIX=$arm/sysroot
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/jpeg" "$work/bmp"
for i in $(seq 0 19); do
  width=$((160 + 97 * i))
  height=$((120 + 61 * i))
  "$x86/bench/make_photo_jpeg" "$work/jpeg/p$i.jpg" "$width" "$height"
  djpeg -dct float -bmp -outfile "$work/bmp/p$i.bmp" "$work/jpeg/p$i.jpg"
done

# Every crop, gray and original level method at six brightness values; every newer level method
# (the names after the original three in the help's list) at the defaults, and averaging the
# channel mean at 137 % in light.
settings=()
for anchor in center top-left bottom-right; do
  for gray in luminance mean; do
    for levels in uniform maxmin dither; do
      for brightness in 0 50 100 137 150 200; do
        settings+=("-a $anchor -g $gray -l $levels -b $brightness")
      done
    done
  done
done
newer=$("$x86/cli/zkt" convert --help | sed -n '/^How gray becomes four levels/,/^$/p' |
  awk '/^  [^ ]/ {print $1}' | grep -vx -e uniform -e maxmin -e dither)
for levels in $newer; do
  settings+=("-l $levels" "-l $levels -g mean -b 137 --linear-reduce")
done

for kind in jpeg bmp; do
  outputs=0
  differ=0
  newerDiffer=0
  for setting in "${settings[@]}"; do
    for build in x86 arm; do
      out=$work/out-$build
      rm -rf "$out"
      zkt=$x86/cli/zkt
      [ "$build" = arm ] && zkt="qemu-aarch64 $arm/cli/zkt"
      # shellcheck disable=SC2086 # the setting is several words
      $zkt convert -q $setting -o "$out" "$work/$kind"/*
    done
    for file in "$work/out-x86"/*.zkt; do
      outputs=$((outputs + 1))
      other=$work/out-arm/$(basename "$file")
      if ! cmp -s "$file" "$other"; then
        differ=$((differ + 1))
        [[ "$setting" == "-l "* ]] && newerDiffer=$((newerDiffer + 1))
      fi
    done
  done
  echo "zkt on $kind: $differ of $outputs outputs differ ($newerDiffer of them with a newer method: $(echo $newer))"
done

# The decoders themselves: libjpeg-turbo's float IDCT on each machine, channel by channel.
for jpeg in "$work/jpeg"/*.jpg; do
  djpeg -dct float -bmp -outfile "$work/x86.bmp" "$jpeg"
  qemu-aarch64 "$arm/sysroot/usr/bin/djpeg" -dct float -bmp -outfile "$work/arm.bmp" "$jpeg"
  python3 -c 'import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:3])
d = [abs(x - y) for x, y in zip(a[54:], b[54:])]
print(sys.argv[3], "channels differing:", sum(v > 0 for v in d), "of", len(d), "largest:", max(d))' \
    "$work/x86.bmp" "$work/arm.bmp" "$(basename "$jpeg")"
done
