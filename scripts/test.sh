#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless:
#  - native: the game and record file on the fake runtime, the Qt window
#    offscreen, the sound player against a PulseAudio server of its own, and
#    the real program under an X server of its own;
#  - sanitizers: the plain C++ layers under ASan and UBSan, and a short run of
#    each fuzzer;
#  - windows: the Win32 program cross-built as the README gives it, its layers
#    and its runtime's tests run under Wine, and wubrik.exe played end to end
#    there in a Chinese Wine of its own;
#  - package: the Debian package built, judged by lintian and the desktop's
#    validators, installed with apt-get, played by an ordinary user, removed;
#  - web: the browser's folder built with Emscripten, its plain layers tested
#    under node, and the page played in headless Chromium.
# Every step runs even when one before it fails; the summary at the end counts
# them all, and the exit status is non-zero if anything failed.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Every step's packages, installed at once (scripts/lib.sh has the lists).
wubrik_install "${WUBRIK_PLAY_PACKAGES[@]}" "${WUBRIK_NATIVE_TEST_PACKAGES[@]}" \
    "${WUBRIK_SANITIZER_TEST_PACKAGES[@]}" "${WUBRIK_FUZZ_PACKAGES[@]}" \
    "${WUBRIK_WINDOWS_TEST_PACKAGES[@]}" "${WUBRIK_PACKAGE_TEST_PACKAGES[@]}" \
    "${WUBRIK_WEB_PACKAGES[@]}" "${WUBRIK_WEB_TEST_PACKAGES[@]}" || exit 1
# The boxes and the record's failure reasons are tested in Chinese too.
wubrik_locale zh_CN.UTF-8 || exit 1

# The end-to-end tests take the keyboard focus and start window managers: they
# get an X server of their own, even where a desktop is running.
wubrik_start_xvfb || exit 1

summary=()
total_passed=0
total_failed=0

# Runs one step, keeps its output, and counts what its closing line says.
step() {
    local name=$1
    shift
    local log
    log=$(mktemp)
    echo "== $name"
    "$@" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    # Adds up every closing line: ctest's "100% tests passed, 0 tests failed
    # out of 258", and ours, such as "fuzz: 3 passed, 0 failed".
    local passed=0 failed=0 found=0 line out bad
    while IFS= read -r line; do
        out=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
        bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
        passed=$((passed + out - bad)) failed=$((failed + bad)) found=1
    done < <(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log")
    while IFS= read -r line; do
        passed=$((passed + $(sed -E 's/^[a-z]+: ([0-9]+) passed.*/\1/' <<<"$line")))
        failed=$((failed + $(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line"))) found=1
    done < <(grep -E '^[a-z]+: [0-9]+ passed, [0-9]+ failed' "$log")
    # A step that ran no test, or never got to its tests, counts as a failure.
    if [ "$found" -eq 0 ]; then failed=$((failed + 1)); fi
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
    rm -f "$log"
    summary+=("$(printf '%-11s %4d passed, %d failed' "$name:" "$passed" "$failed")")
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
}

native() {
    local build="$WUBRIK_ROOT/build-test"
    wubrik_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
        ctest --test-dir "$build" --output-on-failure -j "$WUBRIK_JOBS"
}

step native native
step sanitizers bash "$WUBRIK_ROOT/scripts/test-sanitizers.sh"
step windows bash "$WUBRIK_ROOT/scripts/test-windows.sh"
step package bash "$WUBRIK_ROOT/scripts/test-package.sh"
step web bash "$WUBRIK_ROOT/scripts/test-web.sh"

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
echo "all: $total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
