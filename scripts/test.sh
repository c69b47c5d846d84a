#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the game and
# record file on the fake runtime, the Qt window offscreen, and the real
# program under an X server of its own.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_PLAY_PACKAGES[@]}" "${WUBRIK_TEST_PACKAGES[@]}"
build="$WUBRIK_ROOT/build-test"
wubrik_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The end-to-end tests need a display; start one unless there is one.
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
