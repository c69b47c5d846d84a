#!/usr/bin/env bash
# Where the start-up's milliseconds go: timestamps, from the kernel, of the
# steps every Qt program takes to its first window (the libraries loaded, the
# QApplication made, fontconfig, the dialog built, mapped, first pixels sent)
# and, for the game, the steps after Return. Uprobes on the libraries' own
# functions, so the program is not changed or rebuilt and the bare program is
# traced the same way; each probe costs a few microseconds, and perf itself
# makes starting threads slower, so the phases are for comparing, not for
# the table.
#   bash bench/start_trace.sh [RUNS] LABEL=PROGRAM...
# Needs root, perf (linux-perf) and wubrik_xwatch (scripts/bench.sh builds it),
# and DISPLAY naming an X server with no other windows, as scripts/bench.sh's.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
xwatch=${WUBRIK_XWATCH:-$here/../build-bench/bench/wubrik_xwatch}
runs=5
if [[ ${1:-} =~ ^[0-9]+$ ]]; then runs=$1; shift; fi
[ $# -gt 0 ] || { echo "usage: start_trace.sh [RUNS] LABEL=PROGRAM..." >&2; exit 2; }

group=wubrik_start
scratch=$(mktemp -d /tmp/wubrik-trace.XXXXXX)
trap 'perf probe -q -d "$group:*" 2>/dev/null || true; rm -rf "$scratch"' EXIT

library() { ldconfig -p | awk -v name="$1" '$1 == name && !found { print $NF; found = 1 }'; }
# A function's address in a library, for C++ names perf cannot look up itself.
address() { nm -D --defined-only "$1" | awk -v name="$2" '$3 ~ "^" name "@" && !found { print "0x" $1; found = 1 }'; }
probe() { perf probe -q -x "$1" -a "$group:$2" || echo "no probe $2 in $1" >&2; }

widgets=$(library libQt6Widgets.so.6)
probe "$(library libc.so.6)" libc_start=__libc_start_main
probe "$widgets" "qapp=$(address "$widgets" _ZN12QApplicationC1ERiPPci)"
probe "$widgets" "qapp_done=$(address "$widgets" _ZN12QApplicationC1ERiPPci)%return"
probe "$widgets" "inputdialog=$(address "$widgets" _ZN12QInputDialogC1EP7QWidget6QFlagsIN2Qt10WindowTypeEE)"
probe "$widgets" "dialog_exec=$(address "$widgets" _ZN7QDialog4execEv)"
probe "$widgets" "dialog_exec_done=$(address "$widgets" _ZN7QDialog4execEv)%return"
probe "$(library libfontconfig.so.1)" FcInit=FcInit
probe "$(library libfontconfig.so.1)" FcFontSort=FcFontSort
probe "$(library libxcb.so.1)" xcb_map_window=xcb_map_window
probe "$(library libxcb-shm.so.0)" xcb_shm_put_image=xcb_shm_put_image

results=()
for labelled in "$@"; do
    label=${labelled%%=*}
    program=$(readlink -f "${labelled#*=}")
    # The game's sound module, loaded and opened once its window shows.
    prepare=$({ nm "$program" 2>/dev/null || true; } | awk '$3 ~ /ModuleSoundPlayer7prepare/ && $2 == "T" && !found { print "0x" $1; found = 1 }')
    if [ -n "$prepare" ]; then
        probe "$program" "soundprep=$prepare"
        probe "$program" "soundprep_done=$prepare%return"
    fi
    perf record -q -o "$scratch/$label.data" -e "$group:*" -e sched:sched_process_exec \
        -- "$xwatch" startup "$program" "$runs" >/dev/null
    perf script -i "$scratch/$label.data" -F comm,pid,time,event >"$scratch/$label.script" 2>/dev/null
    results+=("$label" "$scratch/$label.script" "$(basename "$program")")
    [ -z "$prepare" ] || perf probe -q -d "$group:soundprep*"
done
python3 "$here/start_phases.py" "${results[@]}"
