#!/bin/sh
# Runs a Windows program under Wine as on a screen of another density: the
# Wine prefix's LogPixels is set for the length of the run, then put back as
# it was. Wine reads it at each program's start.
#   at_dpi.sh DPI WINE_RUN PROGRAM [ARGUMENT...]
set -eu
dpi=$1
wine_run=$2
shift 2
key='HKCU\Control Panel\Desktop'
before=$("$wine_run" reg query "$key" /v LogPixels 2>/dev/null | tr -d '\r' |
    awk '$1 == "LogPixels" { print $3 }') || true
restore() {
    if [ -n "$before" ]; then
        "$wine_run" reg add "$key" /v LogPixels /t REG_DWORD /d "$((before))" /f >/dev/null
    else
        "$wine_run" reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true
    fi
}
trap restore EXIT
"$wine_run" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
# The program checks that it really got this density.
WUBRIK_TEST_DPI=$dpi "$wine_run" "$@"
