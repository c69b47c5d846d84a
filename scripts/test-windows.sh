#!/usr/bin/env bash
# Cross-builds the parts of the game that need no Qt (the game, the record file
# and the runtime's services) as 64-bit Windows programs, and runs their tests
# under Wine: the Windows code paths, for real, on Linux. A record file also
# goes from the Linux build to the Windows one and back, byte for byte.
# The Qt window itself is not built: there is no Qt for Windows here.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install cmake ninja-build g++ libgtest-dev googletest \
    g++-mingw-w64-x86-64-posix wine64

# The Linux side of the record exchange: only its one tool.
linux_build="$WUBRIK_ROOT/build-windows-linux"
cmake -S "$WUBRIK_ROOT" -B "$linux_build" -G Ninja -DWUBRIK_QT=OFF >/dev/null
cmake --build "$linux_build" --target record_exchange

build="$WUBRIK_ROOT/build-windows"
wubrik_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWUBRIK_QT=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$WUBRIK_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DWUBRIK_LINUX_RECORD_EXCHANGE="$linux_build/tests/win/record_exchange"

# A Wine prefix of our own, so no earlier Wine set-up changes what the tests see.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/wubrik-wine.XXXXXX")
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# One Wine server for all the test programs: each start would otherwise spend
# seconds bringing up its own. The first start fills the new prefix (about
# 8 s) and may say that rundll32.exe is missing, which is harmless.
echo "Starting Wine in $WINEPREFIX"
"$wineserver" -p
"$WUBRIK_ROOT/cmake/wine-run.sh" wineboot --init >/dev/null 2>&1

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
