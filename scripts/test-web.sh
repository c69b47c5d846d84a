#!/usr/bin/env bash
# The web step of scripts/test.sh: builds the browser's folder with Emscripten
# as the README gives it, runs the plain layers' tests and the browser
# runtime's own under node, and plays the page in headless Chromium
# (tests/web), handing records between it and the Linux build's own record
# code. Its ctest results are what scripts/test.sh counts.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_WEB_PACKAGES[@]}" "${WUBRIK_WEB_TEST_PACKAGES[@]}" || exit 1
# The desktop's side of the record exchange: only the Linux build's one tool,
# in a folder of its own.
native="$WUBRIK_ROOT/build-web-native"
wubrik_build "$native" -DWUBRIK_QT=OFF -- --target record_exchange || exit 1
build="$WUBRIK_ROOT/build-web"
wubrik_build_web "$build" -DWUBRIK_NATIVE_RECORD_EXCHANGE="$native/tests/win/record_exchange" || exit 1
# Each browser test has its own Chromium; six at a time leave the machine to
# the other steps' builds.
wubrik_ctest "$build" -j "${WUBRIK_WEB_JOBS:-6}"
