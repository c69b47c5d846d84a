#!/usr/bin/env bash
# How true the Windows program's timers keep time under Wine: cross-builds the
# Win32 runtime's timer probe and runs it in a Wine prefix and on an X server
# of its own. Prints one markdown table; nothing in it passes or fails.
#   scripts/bench-windows.sh [SECONDS a period, default 10]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_BENCH_WINDOWS_PACKAGES[@]}"

build="$WUBRIK_ROOT/build-bench-windows"
wubrik_cross_build "$build" -DWUBRIK_BENCH=ON -DWUBRIK_TESTS=OFF

wubrik_start_xvfb
wubrik_start_wine

echo "Wine $("$WUBRIK_ROOT/cmake/wine-run.sh" --version 2>/dev/null), $(nproc) cores"
"$WUBRIK_ROOT/cmake/wine-run.sh" "$build/bench/win/wubrik_win_timer_probe.exe" "${1:-10}"
