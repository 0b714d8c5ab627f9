#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one: fuzz/run.sh TARGET SECONDS [libFuzzer options]
# TARGET is zektrel, jpeg, bmp or png. FUZZ_WORKERS (default 1) processes share the run in
# libFuzzer's fork mode. New inputs go to BUILD/fuzz-work/TARGET/corpus, findings to
# BUILD/fuzz-work/TARGET/findings; the committed corpus and regression inputs are read only.
# A finding worth keeping is copied to fuzz/regressions/TARGET/, which every test run replays.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: fuzz/run.sh TARGET SECONDS [libFuzzer options]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
build=${FUZZ_BUILD_DIR:-build-fuzz}
workers=${FUZZ_WORKERS:-1}

# The project's packages, clang and its libFuzzer runtime among them.
bash scripts/setup.sh

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEKTREL_FUZZ=ON >/dev/null
cmake --build "$build" --target "fuzz_$target"

work=$build/fuzz-work/$target
mkdir -p "$work/corpus" "$work/findings"
inputs=("$work/corpus" "fuzz/corpus/$target")
[ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
dict=()
[ -f "fuzz/$target.dict" ] && dict=("-dict=fuzz/$target.dict")
# Fork mode goes on after a finding, so one run collects every finding of its time.
fork=("-fork=$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The libraries' own leaks, which the tests suppress too.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
exec "$build/fuzz/fuzz_$target" "${inputs[@]}" -max_total_time="$seconds" -rss_limit_mb=1024 \
  -timeout=10 -artifact_prefix="$work/findings/" -print_final_stats=1 "${dict[@]}" "${fork[@]}" "$@"
