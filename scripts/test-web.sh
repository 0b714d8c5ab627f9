#!/usr/bin/env bash
# Builds the web page and runs its tests: the engine's golden conversions and code page 932 on
# the WebAssembly module under Node, then the page in headless chromium against zkt's bytes:
#   scripts/test-web.sh [ZKT]   (default build/cli/zkt, which scripts/build.sh makes)
set -euo pipefail
cd "$(dirname "$0")/.."
zkt=$(realpath "${1:-build/cli/zkt}")
bash scripts/setup-web.sh
bash scripts/build-web.sh build-web/page
# Node 20's fetch would make emscripten's output take the web's way of loading its module.
node --no-experimental-fetch web/tests/golden.mjs build-web/page
node --no-experimental-fetch web/tests/text.mjs build-web/page "$zkt"
node web/tests/browser.mjs build-web/page "$zkt"
