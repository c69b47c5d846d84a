#!/usr/bin/env bash
# Installs what is missing, builds in Release with the benchmarks, and prints
# one markdown table: the game's own cost, start-up, the cost of playing and
# its memory beside TuxType's, timer accuracy, key to screen and key to sound
# on this machine.
#   bash scripts/bench.sh [--quick]
# The real program runs under an X server and a sound server of the run's own,
# so nothing on the desktop disturbs it and it disturbs nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_PLAY_PACKAGES[@]}" "${WUBRIK_BENCH_PACKAGES[@]}"
build="$WUBRIK_ROOT/build-bench"
wubrik_build "$build" -DCMAKE_BUILD_TYPE=Release -DWUBRIK_BENCH=ON -DWUBRIK_TESTS=OFF >/dev/null

# An X server with no other windows on it, stopped after everything below.
wubrik_start_xvfb
xserver=$WUBRIK_XVFB_PID

scratch=$(mktemp -d /tmp/wubrik-bench.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait "${pids[@]}" 2>/dev/null || true
    rm -rf "$scratch"
}
wubrik_at_exit cleanup

# A sound server whose only output is a null sink that can be recorded from.
sink=wubrik_bench
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --system=no --use-pid-file=no \
    -L "module-null-sink sink_name=$sink rate=44100 channels=2 format=s16le" \
    -L "module-native-protocol-unix socket=$scratch/pulse.socket auth-anonymous=1" \
    >"$scratch/pulse.log" 2>&1 &
pids+=("$!")
export PULSE_SERVER="unix:$scratch/pulse.socket"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
# An idle null sink renders seconds ahead; a sound card does not. A silent
# stream keeps it running at a short latency, as a card would be.
pacat --playback --raw --latency-msec=5 -d "$sink" --rate=44100 --channels=2 --format=s16le \
    </dev/zero >/dev/null 2>&1 &
pids+=("$!")
sleep 0.5

export WUBRIK_BENCH_SINK=$sink WUBRIK_BENCH_XSERVER_PID=$xserver
python3 "$WUBRIK_ROOT/bench/run_bench.py" "$build" "$@"
