#!/usr/bin/env bash
# The system install as a player gets it: builds the Debian package, judges it
# and its desktop files with Debian's and freedesktop.org's own tools, installs
# it with apt-get, plays one timed game with the installed program as an
# ordinary user (whose record must then be in their own data folder), and
# removes the package again. Needs root (apt-get) and an X server (DISPLAY).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_PLAY_PACKAGES[@]}" "${WUBRIK_PACKAGE_TEST_PACKAGES[@]}" || exit 1
if [ "$(id -u)" -ne 0 ]; then
    echo "package: 0 passed, 1 failed (installing a package needs root)"
    wubrik_result package "the package test runs as root" failed "installing a package needs root"
    exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
    wubrik_start_xvfb || exit 1
fi

# The same build as the native step's, so a full run builds it only once.
build="$WUBRIK_ROOT/build-test"
app_id=org.wubrik.wubrik
player=wubrik-player
passed=0
failed=0

# Counts one check, prints it, and reports it for scripts/test.sh's summary.
count() {
    local name=$1 status=$2
    if [ "$status" = passed ]; then
        echo "ok: $name"
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
    fi
    wubrik_result package "$name" "$status"
}

check() {
    local name=$1
    shift
    if "$@"; then count "$name" passed; else count "$name" failed; fi
}

finish() {
    echo "package: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

if ! wubrik_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ||
    ! (cd "$build" && rm -f wubrik_*.deb && cpack -G DEB >/dev/null); then
    count "cpack builds the package" failed
    finish
fi
count "cpack builds the package" passed
deb=$(echo "$build"/wubrik_*_*.deb)
echo "Built $(basename "$deb"): $(stat -c %s "$deb") bytes"

# The prefix is chosen at install time: any prefix gets the same tree, with
# nothing at its root but games/, lib/ (the sound module) and share/.
relocates_to_any_prefix() {
    local prefix
    prefix=$(mktemp -d /tmp/wubrik-prefix.XXXXXX)
    cmake --install "$build" --prefix "$prefix" >/dev/null &&
        [ "$(ls "$prefix")" = "$(printf 'games\nlib\nshare')" ] &&
        [ -x "$prefix/games/wubrik" ] && [ -f "$prefix/share/wubrik/fire.wav" ] &&
        find "$prefix/lib" -path '*/games/wubrik/wubrik-sound.so' | grep -q .
    local status=$?
    rm -rf "$prefix"
    return $status
}
check "cmake --install lays out the same tree under any prefix" relocates_to_any_prefix

# Errors and warnings fail; the informational tags are listed only.
lintian_is_clean() {
    lintian --fail-on error,warning --pedantic --display-info "$deb" 2>/dev/null |
        sed 's/^/  lintian: /'
    [ "${PIPESTATUS[0]}" -eq 0 ]
}
check "lintian finds no error or warning" lintian_is_clean

apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600 "$@" >/dev/null
}
# The installed package is the machine's, not this run's: a package test of
# another clone on the same machine would install or remove it under this
# one's feet. They take turns. The lock is held by a process of its own until
# this script has ended (its end of the pipe closes then), after the package
# is removed again, so no program started here keeps it past that.
coproc MACHINE_LOCK {
    flock --nonblock 9 || { echo waiting && flock --timeout 1200 9; } || exit 1
    echo held
    read -r _
} 9>/run/lock/wubrik-package-test.lock
exec {lock_state}<&"${MACHINE_LOCK[0]}"
while read -r state <&"$lock_state" && [ "$state" = waiting ]; do
    echo "Waiting for another package test on this machine to end"
done
if [ "${state:-}" != held ]; then
    count "no other package test holds the machine for 20 minutes" failed
    finish
fi
wubrik_at_exit "dpkg-query -W wubrik >/dev/null 2>&1 && apt_get remove wubrik"
if ! apt_get install --reinstall --no-install-recommends "$deb"; then
    count "apt-get installs the package" failed
    finish
fi
count "apt-get installs the package" passed

# Only the program in games/ and read-only files in share/, nothing at the
# prefix's root; the program links the system's libraries, with no run path.
only_games_and_share() {
    local stray
    stray=$(dpkg -L wubrik |
        grep -vE '^/usr(/games(/wubrik)?|/share(/.*)?|/lib(/[a-z0-9_-]+)*(/wubrik-sound\.so)?)?$|^/\.$')
    [ -z "$stray" ] || { echo "  outside /usr/games, /usr/share and the sound module: $stray"; false; }
}
check "installs only /usr/games/wubrik, its sound module and files under /usr/share" \
    only_games_and_share
no_run_path() {
    ! readelf -d /usr/games/wubrik | grep -qE 'RPATH|RUNPATH'
}
check "the installed program has no run path" no_run_path
# The program looks for its files by the relative path compiled into it.
sound_where_the_program_looks() {
    local relative
    relative=$(strings /usr/games/wubrik | grep -xE '(\.\./)+share/wubrik') &&
        cmp -s "$WUBRIK_ROOT/assets/fire.wav" "/usr/games/$relative/fire.wav"
}
check "fire.wav is where the installed program looks for it" sound_where_the_program_looks
icons_at_every_size() {
    local size
    for size in 16 32 48 64 128 256; do
        identify -format '%w %h\n' "/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" |
            grep -qx "$size $size" || { echo "  no ${size}x${size} icon"; return 1; }
    done
}
check "icons at 16, 32, 48, 64, 128 and 256 pixels" icons_at_every_size
check "desktop entry passes desktop-file-validate" \
    desktop-file-validate "/usr/share/applications/$app_id.desktop"
check "AppStream metadata passes appstreamcli validate --pedantic" \
    appstreamcli validate --pedantic --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
manual_renders_cleanly() {
    local locale warnings
    for locale in C C.UTF-8; do
        warnings=$(LC_ALL=$locale man --warnings -l /usr/share/man/man6/wubrik.6.gz 2>&1 >/dev/null)
        [ -z "$warnings" ] || { echo "  in $locale: $warnings"; return 1; }
    done
    LC_ALL=C.UTF-8 man -l /usr/share/man/man6/wubrik.6.gz | grep -q 'wubrik/game.dat'
}
check "wubrik(6) renders with man --warnings and no warning" manual_renders_cleanly

# An ordinary player, made here when missing (CI starts on a fresh machine as
# root), from a fresh home's first record on.
id "$player" >/dev/null 2>&1 || useradd --create-home --user-group --shell /bin/bash "$player"
home=$(getent passwd "$player" | cut -d: -f6)
rm -rf "$home/.local/share/wubrik"
# The e2e scripts, somewhere the player can read them whoever owns the clone.
scripts=$(mktemp -d /tmp/wubrik-package-e2e.XXXXXX)
wubrik_at_exit "rm -rf $scripts"
cp "$WUBRIK_ROOT/tests/e2e/run.sh" "$WUBRIK_ROOT/tests/e2e/driver.py" "$WUBRIK_ROOT/tests/e2e/waiting.py" \
    "$WUBRIK_ROOT/tests/e2e/timed_game.py" "$WUBRIK_ROOT/scripts/lib.sh" "$scripts/"
chmod -R a+rX "$scripts"
as_player() {
    runuser -u "$player" -- env -i HOME="$home" USER="$player" LOGNAME="$player" \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
        DISPLAY="$DISPLAY" LANG=C.UTF-8 "$@"
}
program=$(as_player sh -c 'command -v wubrik')
check "the player's PATH finds the program as the menu entry names it" \
    test "$program" = /usr/games/wubrik
check "a timed game with the installed program, as $player" \
    as_player bash "$scripts/run.sh" timed_game.py /usr/games/wubrik --installed
record_is_the_players() {
    local record="$home/.local/share/wubrik/game.dat"
    [ "$(stat -c %U "$record" 2>/dev/null)" = "$player" ] &&
        [ "$(stat -c %a "$(dirname "$record")")" = 700 ] &&
        printf '30,"\xd5\xc5\xc8\xfd"\r\n' | cmp -s - "$record" ||
        { echo "  $record: $(ls -la "$(dirname "$record")" 2>&1)"; return 1; }
}
check "the record is in the player's data folder, theirs alone, byte for byte" \
    record_is_the_players

removed_cleanly() {
    apt_get remove wubrik && ! dpkg-query -W wubrik >/dev/null 2>&1 &&
        [ ! -e /usr/games/wubrik ] && [ ! -e /usr/share/wubrik ]
}
check "apt-get removes the package and its files" removed_cleanly
finish
