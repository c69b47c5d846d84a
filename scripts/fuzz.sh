#!/usr/bin/env bash
# Builds the fuzzers with clang and runs them side by side, each for the given
# number of seconds (300 unless told), from the seeds in fuzz/corpus/ and the
# corpus that earlier runs grew in build-fuzz/corpus/. --smoke is the short
# run the sanitizer script makes in CI: 20 seconds each.
#
# An input that breaks a fuzzer is kept in build-fuzz/artifacts/ and the run
# fails: it becomes a GoogleTest case, and the fault gets fixed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage="usage: scripts/fuzz.sh [--smoke | SECONDS]"
seconds=300
case "${1:-}" in
    "") ;;
    --smoke) seconds=20 ;;
    -h | --help) echo "$usage"; exit 0 ;;
    0 | *[!0-9]*) echo "$usage" >&2; exit 2 ;;
    *) seconds=$1 ;;
esac

fuzzers=(record_line codepage936 number_text wave_file)

wubrik_install "${WUBRIK_FUZZ_PACKAGES[@]}"
build="$WUBRIK_ROOT/build-fuzz"
wubrik_build "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWUBRIK_QT=OFF -DWUBRIK_TESTS=OFF -DWUBRIK_FUZZ=ON >/dev/null

mkdir -p "$build/artifacts" "$build/logs"
# However the run ends (Ctrl-C, a kill, a failure), no fuzzer outlives it.
pids=()
stop_fuzzers() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
wubrik_at_exit stop_fuzzers

echo "Fuzzing ${fuzzers[*]} for $seconds s each, side by side"
for name in "${fuzzers[@]}"; do
    mkdir -p "$build/corpus/$name"
    rm -f "$build/artifacts/$name-"*
    # A single input taking 10 s is a hang, not a slow case.
    "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
        -print_final_stats=1 -dict="$WUBRIK_ROOT/fuzz/$name.dict" \
        -artifact_prefix="$build/artifacts/$name-" \
        "$build/corpus/$name" "$WUBRIK_ROOT/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 &
    pids+=("$!")
done

# libFuzzer's closing figures: runs, their rate, and the last coverage line.
report() {
    local name=$1 status=$2 log="$build/logs/$1.log"
    local runs rate coverage
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]+' "$log" | tail -n 1)
    printf '%-12s %-6s %10s runs %8s/s  %s\n' "$name" "$status" "${runs:-?}" "${rate:-?}" \
        "${coverage:-no coverage line}"
}

passed=0 failed=0
for i in "${!fuzzers[@]}"; do
    name=${fuzzers[$i]}
    if wait "${pids[$i]}"; then
        report "$name" ok
        wubrik_result fuzz "$name fuzzer, $seconds s" passed
        passed=$((passed + 1))
    else
        status=$?
        report "$name" FAILED
        wubrik_result fuzz "$name fuzzer, $seconds s" failed \
            "status $status; see $build/logs/$name.log and $build/artifacts/"
        failed=$((failed + 1))
        echo "--- end of $build/logs/$name.log:"
        tail -n 40 "$build/logs/$name.log"
        ls "$build/artifacts/$name-"* 2>/dev/null || true
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
