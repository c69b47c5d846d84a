#!/usr/bin/env bash
# The web step of scripts/test.sh: builds the browser's folder with Emscripten
# as the README gives it, runs the plain layers' tests and the browser
# runtime's own under node, and plays the page in headless Chromium
# (tests/web). Its ctest results are what scripts/test.sh counts.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_WEB_PACKAGES[@]}" "${WUBRIK_WEB_TEST_PACKAGES[@]}" || exit 1
build="$WUBRIK_ROOT/build-web"
wubrik_build_web "$build" || exit 1
# Each browser test has its own Chromium; six at a time leave the machine to
# the other steps' builds.
wubrik_ctest "$build" -j "${WUBRIK_WEB_JOBS:-6}"
