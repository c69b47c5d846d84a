#!/bin/sh
# Runs a Windows program under Wine without Wine's own chatter. The caller may
# choose the Wine prefix (scripts/test-windows.sh makes a throwaway one); else
# the user gets one of Wubrik's own, apart from ~/.wine.
set -eu

: "${WINEDEBUG:=-all}"
: "${WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/wubrik-wine}"
export WINEDEBUG WINEPREFIX

# Debian keeps wine64 in Wine's own folder, outside PATH.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
exec "$wine" "$@"
