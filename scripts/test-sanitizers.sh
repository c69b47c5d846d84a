#!/usr/bin/env bash
# Builds the Qt-free libraries and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them, then gives each fuzzer a short
# run. Any memory error, leak or undefined behaviour fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_SANITIZER_TEST_PACKAGES[@]}"
build="$WUBRIK_ROOT/build-asan"
wubrik_build "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWUBRIK_QT=OFF -DWUBRIK_SANITIZE=ON

# Stop at the first report, with the stack that led to it.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The fuzzers run even when a test failed: both are counted.
status=0
wubrik_ctest "$build" -j "$WUBRIK_JOBS" || status=1
bash "$WUBRIK_ROOT/scripts/fuzz.sh" --smoke || status=1
exit "$status"
