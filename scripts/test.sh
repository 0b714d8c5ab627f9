#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: scripts/test.sh [BUILD_DIR] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${1:-build}
bash scripts/build.sh "$@"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
