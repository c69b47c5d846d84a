#!/usr/bin/env bash
# Installs what is missing, builds the browser's folder, and prints one
# markdown table of the browser's figures in headless Chromium, beside a bare
# page's (bench/web_floor.html) and the desktop program's (bench/web_bench.py).
#   bash scripts/bench-web.sh [--quick]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_WEB_PACKAGES[@]}" "${WUBRIK_WEB_TEST_PACKAGES[@]}"
wubrik_build_web "$WUBRIK_ROOT/build-web" -DWUBRIK_TESTS=OFF >/dev/null
/usr/bin/python3 "$WUBRIK_ROOT/bench/web_bench.py" "$WUBRIK_ROOT/build-web" "$@"
