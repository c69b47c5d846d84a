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
# each step's tests as passed, failed or skipped, and the exit status is
# non-zero if anything failed. WUBRIK_JOBS sets how many jobs the builds and
# ctest runs take at once (every core unless told).
#
# How a step reports: its function runs with WUBRIK_RESULTS set to a folder of
# the step's own, and every result lands there as JUnit XML, which is all the
# summary counts (scripts/test_results.py says how a case counts). ctest writes
# its own when run through wubrik_ctest; a check that is not a ctest test
# reports with wubrik_result SUITE NAME passed|failed|skipped [MESSAGE]. A
# step that reports no test at all, or one whose function fails with no
# failure reported, counts as one failure.
#
# A step is one line below, "step NAME FUNCTION PACKAGE_LIST...", plus its
# function; the package lists are scripts/lib.sh's.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

native_tests() {
    local build="$WUBRIK_ROOT/build-test"
    wubrik_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
        wubrik_ctest "$build" -j "$WUBRIK_JOBS"
}
sanitizer_tests() { bash "$WUBRIK_ROOT/scripts/test-sanitizers.sh"; }
windows_tests() { bash "$WUBRIK_ROOT/scripts/test-windows.sh"; }
package_tests() { bash "$WUBRIK_ROOT/scripts/test-package.sh"; }
web_tests() { bash "$WUBRIK_ROOT/scripts/test-web.sh"; }

step_names=() step_functions=() step_packages=()
step() {
    local name=$1 function=$2
    shift 2
    step_names+=("$name") step_functions+=("$function")
    local list
    for list in "$@"; do
        list="$list[@]"
        step_packages+=("${!list}")
    done
}

step native native_tests WUBRIK_PLAY_PACKAGES WUBRIK_NATIVE_TEST_PACKAGES
step sanitizers sanitizer_tests WUBRIK_SANITIZER_TEST_PACKAGES WUBRIK_FUZZ_PACKAGES
step windows windows_tests WUBRIK_WINDOWS_TEST_PACKAGES
step package package_tests WUBRIK_PLAY_PACKAGES WUBRIK_PACKAGE_TEST_PACKAGES
step web web_tests WUBRIK_WEB_PACKAGES WUBRIK_WEB_TEST_PACKAGES

# Everything at once, so that a user who is not root gets one line to run.
wubrik_install "${step_packages[@]}" || exit 1
# The boxes and the record's failure reasons are tested in Chinese too.
wubrik_locale zh_CN.UTF-8 || exit 1

# The end-to-end tests take the keyboard focus and start window managers: they
# get an X server of their own, even where a desktop is running.
wubrik_start_xvfb || exit 1

results_root=$(mktemp -d /tmp/wubrik-results.XXXXXX)
wubrik_at_exit "rm -rf '$results_root'"
summary=()
total_passed=0 total_failed=0 total_skipped=0

# Runs one step with a results folder of its own and counts what it reported.
run_step() {
    local name=$1 function=$2
    local results="$results_root/$name"
    mkdir -p "$results"
    echo "== $name"
    export WUBRIK_RESULTS=$results
    "$function"
    local status=$?
    unset WUBRIK_RESULTS
    local counted passed failed skipped
    mapfile -t counted < <(python3 "$WUBRIK_ROOT/scripts/test_results.py" count "$results")
    read -r passed failed skipped <<<"${counted[0]:-0 1 0}"
    local notes=("${counted[@]:1}")
    if [ $((passed + failed + skipped)) -eq 0 ]; then
        failed=1
        notes+=("failed: the step reported no test")
    fi
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        failed=1
        notes+=("failed: the step ended with status $status")
    fi
    summary+=("$(printf '%-11s %4d passed, %d failed, %d skipped' "$name:" \
        "$passed" "$failed" "$skipped")")
    local note
    for note in "${notes[@]}"; do summary+=("    $note"); done
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    total_skipped=$((total_skipped + skipped))
}

for i in "${!step_names[@]}"; do
    run_step "${step_names[$i]}" "${step_functions[$i]}"
done

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
echo "all: $total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ]
