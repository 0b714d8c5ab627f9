#!/usr/bin/env bash
# Times `zkt convert` of one large photo against djpeg's floating-point decode of the same file
# and against ImageMagick doing the same job, then of three 20-megapixel photos (a 4:2:0
# portrait, a 4:2:2 landscape and the landscape with a restart marker every MCU row) against
# djpeg, and prints the ratios, peak memory and how batches scale with -j; then the batch table:
# `zkt convert -j N` against xargs of `zkt -j 1` and xargs of djpeg on sets of 32 photos. Needs
# hyperfine, djpeg and jpegtran (libjpeg-turbo-progs) and ImageMagick.
#   bench/compare.sh [PHOTO.jpg]    (default: a 24-megapixel photo-like JPEG made here)
#   bench/compare.sh --batch        (the batch table alone)
#   bench/compare.sh --formats      (each other source format against its own decoder alone)
# With ZKT_REFERENCE=path/to/another/zkt the batch table's outputs are compared with its own.
# ZKT_BATCH_ROUNDS=N times the batch table in N rounds instead of seven.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v djpeg >/dev/null || need+=(libjpeg-turbo-progs)
command -v convert >/dev/null || need+=(imagemagick)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -qq "${need[@]}"
fi

BUILD_TYPE=Release bash scripts/build.sh build-bench >/dev/null
zkt=build-bench/cli/zkt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {  # the median of hyperfine's runs of command N (from 0), in seconds, from its CSV export
  awk -F, -v row="$2" 'NR == row + 2 {print $4}' "$1"
}
calc() { awk "BEGIN {printf \"%.3f\", $1}"; }
middle() { sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
cpu() {  # the user and system time of hyperfine's runs of command N (from 0), in seconds
  awk -F, -v row="$2" 'NR == row + 2 {print $5 + $6}' "$1"
}
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }

batch_table() {
  # Sets of 32 copies of a photo-like 8-megapixel JPEG (4:2:0): 4:3 landscape, whose 16:11 window
  # leaves out 8 % of the rows; 3:2 held upright, where it leaves out 54 % of them; 3:2 landscape,
  # where it leaves out 3 % of the columns and no row. The three commands alternate in each of
  # seven rounds (ZKT_BATCH_ROUNDS); outputs go to tmpfs; the load average is named with every
  # figure.
  local cores sets set name width height reference spread
  local rounds=${ZKT_BATCH_ROUNDS:-7}
  cores=$(nproc)
  shm=$(mktemp -d /dev/shm/zkt-batch.XXXXXX)
  trap 'rm -rf "$work" "$shm"' EXIT
  sets=("4:3 3264 2448" "3:2-upright 2336 3504" "3:2 3504 2336")
  reference=${ZKT_REFERENCE:-}
  local rows=()
  echo
  echo "batches of 32 photos on $cores cores (medians of $rounds rounds; load average: 1 min, running tasks)"
  echo "wall time; then processor time a file (user + system, medians of the rounds' means / 32)"
  printf '%-26s %10s %14s %11s %9s %9s %9s  %s\n' "set" "zkt -j $cores" "xargs zkt -j 1" "xargs djpeg" \
    "zkt/djpeg" "zkt/xargs" "peak RSS" "load before -> after"
  for set in "${sets[@]}"; do
    read -r name width height <<<"$set"
    local in=$shm/in-$name
    mkdir -p "$in" "$shm/jN" "$shm/j1" "$shm/ref"
    build-bench/bench/make_photo_jpeg "$in/p00.jpg" "$width" "$height"
    for i in $(seq -w 1 31); do cp "$in/p00.jpg" "$in/p$i.jpg"; done
    local before after
    before="$(cut -d' ' -f1,4 /proc/loadavg)"
    for round in $(seq "$rounds"); do
      hyperfine -N -w 1 -r 3 --export-csv "$work/b-$name-$round.csv" \
        "$zkt convert -q -f -j $cores -o $shm/jN/ $(echo "$in"/*.jpg)" \
        "bash -c 'ls $in/*.jpg | xargs -P$cores -n1 $PWD/$zkt convert -q -f -j 1 -o $shm/j1/'" \
        "bash -c 'ls $in/*.jpg | xargs -P$cores -n1 djpeg -dct float -outfile /dev/null'" \
        >/dev/null 2>>"$work/hyperfine-warnings.txt"
    done
    after="$(cut -d' ' -f1,4 /proc/loadavg)"
    local z x d kb limited zc xc dc
    local rounds_of=("$work/b-$name-"*.csv)
    z=$(for f in "${rounds_of[@]}"; do median "$f" 0; done | middle)
    x=$(for f in "${rounds_of[@]}"; do median "$f" 1; done | middle)
    d=$(for f in "${rounds_of[@]}"; do median "$f" 2; done | middle)
    zc=$(for f in "${rounds_of[@]}"; do cpu "$f" 0; done | middle)
    xc=$(for f in "${rounds_of[@]}"; do cpu "$f" 1; done | middle)
    dc=$(for f in "${rounds_of[@]}"; do cpu "$f" 2; done | middle)
    # djpeg's times vary between rounds more than zkt's: the ratio of each round, to see how far.
    spread=$(for f in "${rounds_of[@]}"; do calc "$(median "$f" 0)/$(median "$f" 2)"; echo; done |
      sort -g | awk '{v[NR] = $1} END {printf "%s-%s", v[1], v[NR]}')
    kb=$(peak "$zkt" convert -q -f -j "$cores" -o "$shm/jN/" "$in"/*.jpg)
    # A budget that lets two of these files run at once (each is expected to take 16 MB besides
    # its file): the admission holds the peak to it.
    limited=$(peak "$zkt" convert -q -f -j "$cores" --max-memory 48M -o "$shm/jN/" "$in"/*.jpg)
    printf '%-26s %7.1f ms %11.1f ms %8.1f ms %9s %9s %6.1f MB  %s -> %s\n' "$name ($width x $height)" \
      "$(calc "$z*1000")" "$(calc "$x*1000")" "$(calc "$d*1000")" "$(calc "$z/$d")" "$(calc "$z/$x")" \
      "$(calc "$kb/1024")" "$before" "$after"
    printf '  zkt/djpeg in each of the %s rounds: %s\n' "$rounds" "$spread"
    printf '  processor time a file: %.1f / %.1f / %.1f ms, zkt/djpeg %s\n' "$(calc "$zc*1000/32")" \
      "$(calc "$xc*1000/32")" "$(calc "$dc*1000/32")" "$(calc "$zc/$dc")"
    printf '  with --max-memory 48M: peak RSS %.1f MB\n' "$(calc "$limited/1024")"
    rows+=("$(printf '| %s | %.1f ms | %.1f ms | %.1f ms | %s × | %.1f / %.1f / %.1f ms | %.1f MB |' \
      "$name, $width × $height" "$(calc "$z*1000")" "$(calc "$x*1000")" "$(calc "$d*1000")" \
      "$(calc "$z/$d")" "$(calc "$zc*1000/32")" "$(calc "$xc*1000/32")" "$(calc "$dc*1000/32")" \
      "$(calc "$kb/1024")")")
    if ! diff -r "$shm/jN" "$shm/j1" >/dev/null; then
      echo "outputs of zkt -j $cores and of zkt -j 1 differ" >&2
      exit 1
    fi
    if [ -n "$reference" ]; then
      "$reference" convert -q -f -j "$cores" -o "$shm/ref/" "$in"/*.jpg
      for f in "$shm/jN"/*.zkt; do cmp "$f" "$shm/ref/$(basename "$f")"; done
    fi
    rm -rf "$in" "$shm/jN" "$shm/j1" "$shm/ref"
  done
  echo "outputs of zkt -j $cores and zkt -j 1 identical${reference:+, and identical to those of $reference}"
  echo
  echo "for the README (load average now: $(cut -d' ' -f1-3 /proc/loadavg)):"
  echo "| 32 photos | \`zkt -j $cores\` | xargs \`zkt -j 1\` | xargs \`djpeg\` | zkt / djpeg | processor time a file (zkt / xargs zkt / djpeg) | \`zkt\` peak memory |"
  echo "|---|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo "default memory budget: half of MemAvailable, $(awk '/MemAvailable/ {printf "%.0f", $2 / 2048}' /proc/meminfo) MB now"
}

formats_table() {
  # One 12-megapixel photo-like picture (4000 x 3000) in each format read by its own library or
  # Qt, made from the same JPEG; `zkt convert` of it against the format's own command-line decoder
  # writing raw pixels to tmpfs (heif-convert and avifdec: .y4m, dwebp: .ppm, ImageMagick: .ppm).
  # AVIF twice: 4:4:4 (avifenc's choice for a PNG) and 4:2:0 (what phones and the web give);
  # avifdec runs with -j all, as zkt decodes a single picture on every idle core.
  # Needs libheif-examples, libavif-bin and webp.
  local name decode peakkb
  shm=$(mktemp -d /dev/shm/zkt-formats.XXXXXX)
  trap 'rm -rf "$work" "$shm"' EXIT
  build-bench/bench/make_photo_jpeg "$shm/photo.jpg" 4000 3000
  djpeg -ppm "$shm/photo.jpg" >"$shm/photo.ppm"
  /usr/bin/convert "$shm/photo.ppm" "$shm/photo.png"
  heif-enc -q 80 "$shm/photo.png" -o "$shm/photo.heic" >/dev/null
  avifenc -s 8 -j 4 "$shm/photo.png" "$shm/photo.avif" >/dev/null
  avifenc -s 8 -j 4 -y 420 "$shm/photo.png" "$shm/photo420.avif" >/dev/null
  cwebp -quiet -q 80 "$shm/photo.png" -o "$shm/photo.webp"
  /usr/bin/convert "$shm/photo.ppm" -colors 256 "$shm/photo.gif"
  /usr/bin/convert "$shm/photo.ppm" -compress lzw "$shm/photo.tif"
  /usr/bin/convert "$shm/photo.ppm" -depth 16 -compress zip "$shm/photo16.tif"
  /usr/bin/convert "$shm/photo.ppm" -colorspace cmyk -depth 16 -compress zip "$shm/photo16cmyk.tif"
  echo
  echo "12-megapixel pictures (medians; load average before: $(cut -d' ' -f1 /proc/loadavg))"
  printf '%-15s %10s %10s %8s %12s  %s\n' "file" "zkt" "decoder" "ratio" "zkt peak RSS" "decoder"
  for name in photo.heic photo.avif photo420.avif photo.webp photo.gif photo.tif photo16.tif photo16cmyk.tif; do
    case $name in
      *.heic) decode="heif-convert $shm/$name $shm/out.y4m" ;;
      *.avif) decode="avifdec -j all $shm/$name $shm/out.y4m" ;;
      *.webp) decode="dwebp -ppm $shm/$name -o $shm/out.ppm" ;;
      *) decode="/usr/bin/convert $shm/$name[0] $shm/out.ppm" ;;
    esac
    hyperfine -N -w 1 -r 5 --export-csv "$work/f.csv" \
      "$zkt convert -q -f $shm/$name -o $shm/out.zkt" "$decode" >/dev/null
    peakkb=$(peak "$zkt" convert -q -f "$shm/$name" -o "$shm/out.zkt")
    printf '%-15s %9ss %9ss %8s %9s kB  %s\n' "$name" "$(calc "$(median "$work/f.csv" 0)")" \
      "$(calc "$(median "$work/f.csv" 1)")" \
      "$(calc "$(median "$work/f.csv" 0) / $(median "$work/f.csv" 1)")" "$peakkb" "${decode%% *}"
  done
  echo "load average after: $(cut -d' ' -f1 /proc/loadavg)"
}

if [ "${1:-}" = "--formats" ]; then
  formats_table
  exit 0
fi

if [ "${1:-}" = "--batch" ]; then
  batch_table
  exit 0
fi

photo=${1:-}
if [ -z "$photo" ]; then
  photo=$work/photo.jpg
  build-bench/bench/make_photo_jpeg "$photo" 6000 4000
fi
echo "photo: $photo ($(identify -format '%w x %h' "$photo"), $(du -h "$photo" | cut -f1))"


# Seven rounds, each timing the three commands one after another, so that a slow spell of a
# shared machine touches all of them; the medians of the rounds' medians are compared.
for round in 1 2 3 4 5 6 7; do
  hyperfine -N -w 1 -r 5 --export-csv "$work/round$round.csv" \
    "djpeg -dct float -outfile /dev/null $photo" \
    "$zkt convert -f -q -o $work/out.zkt $photo" \
    "convert $photo -colorspace Gray -resize 128x88^ -gravity center -extent 128x88 -posterize 4 $work/out.pgm" \
    >/dev/null
done
median_of() {  # the median of one command's per-round medians
  for f in "$work"/round*.csv; do median "$f" "$1"; done | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}
fastest_of() {  # one command's fastest run over all rounds
  for f in "$work"/round*.csv; do awk -F, -v row="$1" 'NR == row + 2 {print $7}' "$f"; done | sort -g | head -1
}
djpeg_s=$(median_of 0)
zkt_s=$(median_of 1)
magick_s=$(median_of 2)

zkt_kb=$(peak "$zkt" convert -f -q -o "$work/out.zkt" "$photo")
djpeg_kb=$(peak djpeg -dct float -outfile /dev/null "$photo")
magick_kb=$(peak convert "$photo" -colorspace Gray -resize '128x88^' -gravity center -extent 128x88 -posterize 4 "$work/out.pgm")

printf '\n%-34s %10s %10s\n' "one photo" "median" "peak RSS"
printf '%-34s %8.1f ms %7.1f MB\n' "djpeg -dct float" "$(calc "$djpeg_s*1000")" "$(calc "$djpeg_kb/1024")"
printf '%-34s %8.1f ms %7.1f MB\n' "zkt convert" "$(calc "$zkt_s*1000")" "$(calc "$zkt_kb/1024")"
printf '%-34s %8.1f ms %7.1f MB\n' "ImageMagick" "$(calc "$magick_s*1000")" "$(calc "$magick_kb/1024")"
echo "zkt / djpeg:        $(calc "$zkt_s/$djpeg_s") (fastest runs: $(calc "$(fastest_of 1)/$(fastest_of 0)"))"
echo "ImageMagick / zkt:  $(calc "$magick_s/$zkt_s")"

# The 20-megapixel photos, djpeg and zkt alternating, seven rounds each.
build-bench/bench/make_photo_jpeg "$work/portrait.jpg" 3391 6028
build-bench/bench/make_photo_jpeg "$work/landscape.jpg" 6028 3391 422
jpegtran -restart 1 -outfile "$work/restarts.jpg" "$work/landscape.jpg"
echo
printf '%-34s %10s %10s %10s %10s\n' "20 MP" "djpeg" "zkt" "zkt/djpeg" "zkt RSS"
for name in portrait landscape restarts; do
  p=$work/$name.jpg
  for round in 1 2 3 4 5 6 7; do
    hyperfine -N -w 1 -r 5 --export-csv "$work/$name$round.csv" \
      "djpeg -dct float -outfile /dev/null $p" "$zkt convert -f -q -o $work/out.zkt $p" >/dev/null
  done
  d=$(for f in "$work/$name"[1-7].csv; do median "$f" 0; done | sort -g | awk '{v[NR] = $1} END {print v[4]}')
  z=$(for f in "$work/$name"[1-7].csv; do median "$f" 1; done | sort -g | awk '{v[NR] = $1} END {print v[4]}')
  kb=$(peak "$zkt" convert -f -q -o "$work/out.zkt" "$p")
  printf '%-34s %7.1f ms %7.1f ms %10s %7.1f MB\n' "$name ($(identify -format '%w x %h' "$p"))" \
    "$(calc "$d*1000")" "$(calc "$z*1000")" "$(calc "$z/$d")" "$(calc "$kb/1024")"
done

# Batches: 32 photos (copies of a 12-megapixel one), dithered, at 1, 2 and every core.
mkdir -p "$work/batch"
build-bench/bench/make_photo_jpeg "$work/batch/p00.jpg" 4240 2832
for i in $(seq -w 1 31); do cp "$work/batch/p00.jpg" "$work/batch/p$i.jpg"; done
cores=$(nproc)
hyperfine -N -w 1 -r 5 --export-csv "$work/batch.csv" \
  "$zkt convert -f -q -l dither -j 1 -o $work/out1 $(echo "$work"/batch/*.jpg)" \
  "$zkt convert -f -q -l dither -j 2 -o $work/out2 $(echo "$work"/batch/*.jpg)" \
  "$zkt convert -f -q -l dither -j $cores -o $work/outN $(echo "$work"/batch/*.jpg)" \
  >/dev/null
one=$(median "$work/batch.csv" 0)
two=$(median "$work/batch.csv" 1)
all=$(median "$work/batch.csv" 2)
echo
echo "32 photos of 12 MP, dithered: -j 1 $(calc "$one") s, -j 2 $(calc "$two") s" \
  "(speed-up $(calc "$one/$two")), -j $cores $(calc "$all") s (speed-up $(calc "$one/$all");" \
  "whole files on $cores cores allow at most $(calc "32/int((32+$cores-1)/$cores)"))"
if diff -r "$work/out1" "$work/out2" >/dev/null && diff -r "$work/out1" "$work/outN" >/dev/null; then
  echo "outputs of -j 1, -j 2 and -j $cores are identical"
else
  echo "outputs differ between job counts" >&2
  exit 1
fi

batch_table
