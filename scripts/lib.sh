# Shared by the set-up scripts: installing what is missing and building.
# Sourced, not run.

WUBRIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What the game needs to build and run; Qt's translations and the C library's
# messages give the boxes' buttons and the reasons in the player's language.
# Qt's platform interface (qt6-base-private-dev) and Wayland's client headers
# let the boxes tell a Wayland compositor that they are dialogs.
WUBRIK_PLAY_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-private-dev libwayland-dev libpulse-dev libxcb1-dev
    fonts-arphic-uming qt6-translations-l10n libc-l10n
)

# Each step below names the packages it needs in one list of its own; a
# script installs its step's list (with WUBRIK_PLAY_PACKAGES where it builds
# the game), and scripts/test.sh installs all of its steps' lists at once.

# The native tests, on top of the game's build: the test framework, an X
# server, the tools that drive it and the accessibility bus that reads it, and
# a sound server to record from. locales generates the Chinese locale the tests
# play in (wubrik_locale). The window managers (of five families: GNOME's
# mutter and KDE's kwin_x11 with its Breeze title bars among them) and the
# terminal make a player's desktop for the end-to-end tests
# (tests/e2e/desktop.py); fcitx5 and IBus, each with Pinyin, are the Chinese
# input methods they run (tests/e2e/input_methods.py). The Wayland desktop is
# mutter headless with Qt's Wayland platform, PipeWire and GStreamer for its
# frames and foot for a terminal (tests/e2e/wayland_desktop.py). libsndfile
# writes the test sounds in every WAV encoding the game reads.
WUBRIK_NATIVE_TEST_PACKAGES=(
    libgtest-dev googletest python3 libsndfile1-dev
    xvfb xdotool x11-utils imagemagick
    dbus at-spi2-core python3-pyatspi
    openbox icewm xfwm4 mutter kwin-x11 kwin-style-breeze xterm locales
    qt6-wayland pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good foot python3-gi
    fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt6 ibus ibus-libpinyin procps
    pulseaudio pulseaudio-utils
)

# The plain C++ layers under ASan and UBSan (scripts/test-sanitizers.sh),
# built with clang, whose sanitizers' runtime comes on its own; libsndfile
# writes the WAV reader's test sounds.
WUBRIK_SANITIZER_TEST_PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev googletest
    pkg-config libsndfile1-dev
)

# The fuzzers (scripts/fuzz.sh): clang with libFuzzer.
WUBRIK_FUZZ_PACKAGES=(cmake ninja-build clang libclang-rt-14-dev)

# The Windows program (scripts/test-windows.sh): the mingw-w64 cross compiler
# with make, CMake's default generator, that the README's cross build uses;
# Wine and the X tools that play it end to end; GoogleTest's sources, built for
# Windows; the Linux side of the record exchange; the Chinese locale; openbox,
# the window manager of the player's desktop it is played on too; a font with
# Chinese for the form's 宋体, which Wine finds through fontconfig.
WUBRIK_WINDOWS_TEST_PACKAGES=(
    cmake ninja-build make g++ libgtest-dev googletest pkg-config libsndfile1-dev
    g++-mingw-w64-x86-64-posix wine64 xvfb xdotool x11-utils imagemagick python3 locales
    openbox fonts-arphic-uming
)

# What the package test needs on top of the game's build: Debian's and
# freedesktop.org's judges of a package, the manual's reader, what the package
# depends on by name, and the end-to-end tools that play the installed program.
WUBRIK_PACKAGE_TEST_PACKAGES=(
    dpkg-dev lintian desktop-file-utils appstream man-db binutils
    qt6-translations-l10n libc-l10n
    xvfb xdotool x11-utils imagemagick dbus at-spi2-core python3-pyatspi
)

# What the browser's program needs to build (Debian's Emscripten, which
# brings its clang and node), and what its tests play it in: Debian's
# Chromium, driven through chromedriver from Debian's Python and Selenium;
# googletest's sources for its plain layers' tests under node; and the
# compiler and googletest for the Linux build's record tool, which hands
# records to the page and back.
WUBRIK_WEB_PACKAGES=(emscripten cmake ninja-build python3)
WUBRIK_WEB_TEST_PACKAGES=(googletest chromium chromium-driver python3-selenium g++ libgtest-dev)

# The benchmarks (scripts/bench.sh), on top of the game's build: Google
# Benchmark, the X extensions the start-up watcher uses, a sound server, and
# TuxType, played beside the game for scale.
WUBRIK_BENCH_PACKAGES=(
    libbenchmark-dev libgtest-dev python3
    xvfb x11-utils libx11-dev libxdamage-dev libxtst-dev
    pulseaudio pulseaudio-utils tuxtype
)

# The Windows timers' benchmark (scripts/bench-windows.sh): the cross build
# and Wine on an X server.
WUBRIK_BENCH_WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine64 xvfb x11-utils)

# The soak (scripts/soak.sh): the X tools that play, and what its probe is
# compiled with.
WUBRIK_SOAK_PACKAGES=(xvfb xdotool x11-utils g++ libx11-dev libxdamage-dev)

# Mutation testing (scripts/mutate.sh): the fast tests' build.
WUBRIK_MUTATE_PACKAGES=(cmake ninja-build g++ libgtest-dev python3)

# The README's screenshot (scripts/screenshot.sh) of a program already built.
WUBRIK_SCREENSHOT_PACKAGES=(xvfb x11-utils xdotool imagemagick)

# Installs the packages that are not installed yet: with apt-get when run as
# root, else it prints the one line to run and stops.
wubrik_install() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some packages are missing. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # Another install running beside this one holds dpkg's lock: wait for it.
    apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null
    apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

# Makes sure a locale such as zh_CN.UTF-8 exists, generating it with Debian's
# locale-gen when it does not: as root it adds it to /etc/locale.gen, else it
# prints what to run and stops.
wubrik_locale() {
    local name=$1
    local charset=${name#*.}
    local listed=${name%.*}.$(tr -d '-' <<<"${charset,,}")
    locale -a 2>/dev/null | grep -qx "$listed" && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "The locale $name is missing. Generate it with:" >&2
        echo "  echo '$name $charset' | sudo tee -a /etc/locale.gen && sudo locale-gen" >&2
        exit 1
    fi
    echo "Generating the locale $name"
    grep -qx "$name $charset" /etc/locale.gen 2>/dev/null || echo "$name $charset" >>/etc/locale.gen
    locale-gen >/dev/null
    locale -a 2>/dev/null | grep -qx "$listed" || { echo "locale-gen made no $name" >&2; exit 1; }
}

# Commands to run when the script ends, however it ends: a normal exit, a
# failure under set -e, Ctrl-C or a kill. The last registered runs first. A
# script that sources this file registers its own clean-up here rather than
# setting a trap of its own, which would replace this one.
WUBRIK_AT_EXIT=()
wubrik_at_exit() { WUBRIK_AT_EXIT=("$*" "${WUBRIK_AT_EXIT[@]}"); }
wubrik_run_at_exit() {
    local command
    for command in "${WUBRIK_AT_EXIT[@]}"; do eval "$command" || true; done
    WUBRIK_AT_EXIT=()
}
trap wubrik_run_at_exit EXIT
# Without these a signal would end bash without the EXIT trap.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts an X server of the script's own and waits until it answers. Xvfb
# takes the first display nobody holds and names it through -displayfd, so
# scripts running side by side never meet. Exports DISPLAY and
# WUBRIK_XVFB_PID; the server is stopped when the script ends. When it cannot
# start, says so with the server's own words and fails. Call it directly, not
# in $( ): a subshell would keep DISPLAY and the clean-up to itself.
wubrik_start_xvfb() {
    local scratch number="" _
    scratch=$(mktemp -d /tmp/wubrik-xvfb.XXXXXX)
    # Made before the server starts: the loop below may read it first.
    : >"$scratch/display"
    # -noreset: by default the server resets when its last client leaves, and
    # a program connecting in that moment is turned away; the check below, or
    # a program that was the only client, would leave the next one to it.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$scratch/display" >"$scratch/log" 2>&1 &
    WUBRIK_XVFB_PID=$!
    wubrik_at_exit "wubrik_stop_xvfb $WUBRIK_XVFB_PID $scratch"
    # Xvfb writes the number once it takes connections; 10 s is ample.
    for _ in $(seq 100); do
        number=$(head -n 1 "$scratch/display" || true)
        [ -n "$number" ] || ! kill -0 "$WUBRIK_XVFB_PID" 2>/dev/null && break
        sleep 0.1
    done
    if [ -z "$number" ] || ! DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
        echo "Xvfb did not start${number:+ on :$number}:" >&2
        tail -n 20 "$scratch/log" | sed 's/^/  /' >&2
        return 1
    fi
    export DISPLAY=":$number"
}

wubrik_stop_xvfb() {
    local pid=$1 scratch=$2
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$scratch"
}

# A Wine prefix of our own, in the given locale (the C locale when none), with
# its server kept up for every program run in it, so no earlier Wine set-up
# changes what is seen and no start brings up a server of its own. The first
# start fills the prefix (about 8 s) and may say that rundll32.exe is missing,
# which is harmless. Needs the X display the programs will use.
wubrik_start_wine() {
    local locale=${1:-C}
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/wubrik-wine.XXXXXX")
    WINEDEBUG=-all
    export WINEPREFIX WINEDEBUG
    WUBRIK_WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    wubrik_at_exit "rm -rf '$WINEPREFIX'"
    wubrik_at_exit "'$WUBRIK_WINESERVER' -k 2>/dev/null; '$WUBRIK_WINESERVER' -w 2>/dev/null"
    "$WUBRIK_WINESERVER" -p
    LANG=$locale LC_ALL=$locale "$WUBRIK_ROOT/cmake/wine-run.sh" wineboot --init >/dev/null 2>&1
}

# How many jobs a build and a test run take at once: every core unless told
# (WUBRIK_JOBS=6 bash scripts/test.sh on a machine shared with others).
WUBRIK_JOBS=${WUBRIK_JOBS:-$(nproc)}

# Configures and builds into a folder: wubrik_build FOLDER [CMAKE_OPTION...]
# [-- BUILD_OPTION...], for example -DWUBRIK_QT=OFF -- --target record_exchange.
wubrik_build() {
    local folder=$1
    shift
    local configure=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        configure+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    cmake -S "$WUBRIK_ROOT" -B "$folder" -G Ninja "${configure[@]}" >/dev/null &&
        cmake --build "$folder" -j "$WUBRIK_JOBS" "$@"
}

# The Windows program, cross-built with mingw-w64 in the standard way the
# README gives: CMake's own generator and the toolchain file, and only the
# options given. CMake cannot change a folder's generator, so a folder that an
# older script configured with Ninja is made anew.
wubrik_cross_build() {
    local folder=$1
    shift
    if grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$folder/CMakeCache.txt"; then
        rm -rf "$folder"
    fi
    cmake -S "$WUBRIK_ROOT" -B "$folder" \
        -DCMAKE_TOOLCHAIN_FILE="$WUBRIK_ROOT/cmake/mingw-w64-x86_64.cmake" "$@" >/dev/null &&
        cmake --build "$folder" -j "$WUBRIK_JOBS"
}

# Builds the browser's folder, build-web/wubrik/ (or the folder given), with
# Emscripten.
wubrik_build_web() {
    local folder=${1:-$WUBRIK_ROOT/build-web}
    shift || true
    emcmake cmake -S "$WUBRIK_ROOT" -B "$folder" -G Ninja "$@" >/dev/null
    cmake --build "$folder" -j "${WUBRIK_JOBS:-$(nproc)}"
}

# Runs ctest on a build folder with the given options. When WUBRIK_RESULTS
# names a folder (scripts/test.sh sets it for each step), ctest also writes
# its results there as JUnit, one file a run, for the summary to count.
wubrik_ctest() {
    local folder=$1
    shift
    local junit=()
    if [ -n "${WUBRIK_RESULTS:-}" ]; then
        junit=(--output-junit "$(mktemp --suffix=.xml "$WUBRIK_RESULTS/ctest.XXXXXX")")
    fi
    ctest --test-dir "$folder" --output-on-failure "${junit[@]}" "$@"
}

# Reports one check that is not a ctest test (a fuzzer's run, a check of the
# package, the download's contents) as ctest would: a JUnit test case in
# WUBRIK_RESULTS/SUITE.xml. wubrik_result SUITE NAME passed|failed|skipped
# [MESSAGE]. Without WUBRIK_RESULTS it does nothing: the script's own output
# already tells a person.
wubrik_result() {
    [ -n "${WUBRIK_RESULTS:-}" ] || return 0
    python3 "$WUBRIK_ROOT/scripts/test_results.py" add "$WUBRIK_RESULTS/$1.xml" "$@"
}
