# Shared by the set-up scripts: installing what is missing and building.
# Sourced, not run.

WUBRIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What the game needs to build and run.
WUBRIK_PLAY_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-multimedia-dev libsndfile1-dev libxcb1-dev
    fonts-arphic-uming
)

# What every test needs on top: the test framework, an X server, the tools
# that drive it and the accessibility bus that reads it, a sound server to
# record from, the sanitizers' runtime, and the Windows cross compiler and Wine.
WUBRIK_TEST_PACKAGES=(
    libgtest-dev googletest
    xvfb xdotool x11-utils imagemagick
    dbus at-spi2-core python3-pyatspi openbox
    pulseaudio pulseaudio-utils
    clang libclang-rt-14-dev
    g++-mingw-w64-x86-64-posix wine64
)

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
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

# Configures and builds into the given folder with the given CMake options.
wubrik_build() {
    local folder=$1
    shift
    cmake -S "$WUBRIK_ROOT" -B "$folder" -G Ninja "$@" >/dev/null
    cmake --build "$folder"
}
