#!/usr/bin/env bash
# Runs a command on an X display and in a Wine prefix of its own, made in the
# given locale, for a test that must not share the run's: one with a window
# manager, or one in another language. Both go when the command ends. With
# --bare the display keeps no window manager, and Wine is told so, as
# scripts/test-windows.sh tells its own prefix.
#   in_a_wine_of_its_own.sh [--bare] LOCALE COMMAND [ARGUMENT...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
bare=false
if [ "$1" = --bare ]; then
    bare=true
    shift
fi
locale=$1
shift
wubrik_start_xvfb
wubrik_start_wine "$locale"
if $bare; then
    "$WUBRIK_ROOT/cmake/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        >/dev/null
fi
LANG=$locale LC_ALL=$locale "$@"
