#!/usr/bin/env bash
# The game for Windows, built and proven under Wine:
#  - the standard cross build (cmake with the mingw-w64 toolchain file and no
#    other option) makes wubrik/wubrik.exe, one static program, and cpack
#    makes the download from it;
#  - the plain C++ layers' tests run as Windows programs, on Windows' real
#    calls, and a record goes from the Linux build to the Windows one and back,
#    byte for byte;
#  - the real wubrik.exe is played end to end under Wine in the Chinese
#    locale, driven with xdotool and read back through Win32 itself, and its
#    window's pixels from the screen with ImageMagick: on a bare display, and
#    on a player's desktop (openbox, with Wine's notepad open).
# It uses the X display it is given, or starts one of its own, and a Wine
# prefix of its own that is removed at the end; the desktop's test makes its
# own display and prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_WINDOWS_TEST_PACKAGES[@]}"
wubrik_locale zh_CN.UTF-8

# The Linux side of the record exchange: only its one tool.
linux_build="$WUBRIK_ROOT/build-windows-linux"
wubrik_build "$linux_build" -DWUBRIK_QT=OFF -- --target record_exchange

# The standard cross build, exactly as the README gives it.
build="$WUBRIK_ROOT/build-windows"
wubrik_cross_build "$build"
(cd "$build" && rm -f wubrik-*-windows-x64.zip && cpack -G ZIP >/dev/null)
ls -l "$build"/wubrik/wubrik.exe "$build"/*.zip
status=0
# The download unpacks to one folder with the program and its sound, the very
# files of the build.
download_holds_the_build() {
    python3 - "$build" <<'EOF_PYTHON'
import glob, os, sys, zipfile
build = sys.argv[1]
[download] = glob.glob(os.path.join(build, "wubrik-*-windows-x64.zip"))
folder = os.path.basename(download)[:-len(".zip")]
with zipfile.ZipFile(download) as z:
    names = sorted(z.namelist())
    wanted = [f"{folder}/fire.wav", f"{folder}/wubrik.exe"]
    if names != wanted:
        sys.exit(f"{download} holds {names}, not {wanted}")
    for name in names:
        with open(os.path.join(build, "wubrik", os.path.basename(name)), "rb") as built:
            if z.read(name) != built.read():
                sys.exit(f"{name} in {download} is not the one built")
print(f"ok: {os.path.basename(download)} holds {', '.join(names)}")
EOF_PYTHON
}
download_check="the download holds wubrik.exe and fire.wav as built"
if why=$(download_holds_the_build 2>&1); then
    echo "$why"
    wubrik_result windows "$download_check" passed
else
    echo "FAILED: $why"
    wubrik_result windows "$download_check" failed "$why"
    status=1
fi
# The exchange tests only add tests: the program stays as built.
wubrik_cross_build "$build" -DWUBRIK_LINUX_RECORD_EXCHANGE="$linux_build/tests/win/record_exchange"

# The game's X display: the one given, else one of our own.
if [ -z "${DISPLAY:-}" ]; then
    wubrik_start_xvfb
fi

# One Wine server for all the test programs, in a prefix made in the Chinese
# locale the game is played in.
wubrik_start_wine zh_CN.UTF-8
echo "Started Wine in $WINEPREFIX"
# The tests' display has no window manager. Wine is told so, and places and
# focuses its windows itself, as Windows does; else it hands each window to a
# manager that never answers, and waits 2 s for it whenever a box closes.
"$WUBRIK_ROOT/cmake/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null

# The tests that show windows take the X display's focus and time their
# steps: they run after the rest, on a quiet machine, one at a time on this
# display (they lock it), and beside them those with a display and a Wine
# prefix of their own (a player's desktop with a window manager, an English
# system). Wine, starting a program for every core at once, now and then ends
# one before its first line: a pure record test once failed in 0.01 s with no
# output. A test that fails runs once more; a real fault fails both times,
# and the first failure still shows in the log.
on_display='WinRuntimeTest|ChineseInBoxes|wine\.e2e'
wubrik_ctest "$build" -j "$WUBRIK_JOBS" -E "$on_display" --repeat until-pass:2 || status=1
wubrik_ctest "$build" -j 3 -R "$on_display" || status=1
exit "$status"
