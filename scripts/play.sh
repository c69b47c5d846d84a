#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_PLAY_PACKAGES[@]}"
wubrik_build "$WUBRIK_ROOT/build-release" -DCMAKE_BUILD_TYPE=Release -DWUBRIK_TESTS=OFF
exec "$WUBRIK_ROOT/build-release/wubrik/wubrik"
