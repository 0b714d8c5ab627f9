#!/usr/bin/env bash
# Builds the web page and serves it on 127.0.0.1, then opens it: scripts/start-web.sh [PORT]
# The page needs nothing but its own folder; any static server does (this one is Python's).
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8765}
bash scripts/build-web.sh build-web/page
url="http://127.0.0.1:$port/"
echo "start-web: serving build-web/page at $url (Ctrl-C ends it)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
  (sleep 1 && xdg-open "$url" >/dev/null 2>&1) &
fi
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/page
