#!/usr/bin/env bash
# Installs what is missing, builds the browser's folder (build-web/wubrik/),
# serves it on 127.0.0.1 and prints its address; opens a browser where one is
# installed. Ctrl-C stops the server. Any web server can serve the folder
# instead, from any path.
#   bash scripts/play-web.sh [PORT]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

port=${1:-8080}
wubrik_install "${WUBRIK_WEB_PACKAGES[@]}"
wubrik_build_web "$WUBRIK_ROOT/build-web" -DWUBRIK_TESTS=OFF

# Served from its parent, so the page is played from a sub-path, /wubrik/.
address="http://127.0.0.1:$port/wubrik/"
echo "The game: $address"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    for browser in xdg-open chromium firefox; do
        if command -v "$browser" >/dev/null; then
            (sleep 1 && "$browser" "$address" >/dev/null 2>&1 &)
            break
        fi
    done
fi
cd "$WUBRIK_ROOT/build-web"
exec python3 -m http.server "$port" --bind 127.0.0.1
