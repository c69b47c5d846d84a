#!/usr/bin/env bash
# Soak: drives the real program under an X server of its own for a while, as
# a tireless player would, and reports how it held up. A benchmark, not a
# test: memory and stalls are figures to read; the run fails only when the
# program stops answering.
#
#   scripts/soak.sh [SECONDS] [PROGRAM]
#
# SECONDS defaults to 600. PROGRAM defaults to build-soak/wubrik/wubrik,
# built first if it is missing. The program runs from a copy of its folder in
# build-soak/run/, so the game.dat it writes is the soak's own.
#
# The player: random lower-case letters, so about one key in 26 hits the
# falling letter, and now and then Enter, 30 keys a second; a menu command
# every 45 s (使用说明, the three speeds); and timed games of one minute, set
# through 时间设定, whose question is answered Yes with a new name.
#
# The figures, all taken from outside the program:
#  - resident memory (VmRSS) and CPU time from /proc, every 10 s;
#  - stalls of the event loop: soak_probe pings the window every 20 ms with
#    _NET_WM_PING, which Qt answers from its GUI thread, and times the answers;
#    a handler running over 50 ms shows as an answer over 50 ms late. It also
#    takes the longest gap between the window's repaints (XDamage): the fall
#    timer and the one-second clock drive them, so a gap past a second is
#    time the timers went unserved;
#  - at the end: the window still mapped, the process alive, and Esc ending
#    it with status 0.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly KEYS_PER_SECOND=30
readonly MENU_EVERY=45
readonly SAMPLE_EVERY=10
readonly TIMED_GAME_SECONDS=60
# Right-clicked to open the menu: the window's own surface on a 1280x1024
# screen, clear of every element.
readonly MENU_X=1000 MENU_Y=700

duration=${1:-600}
program=${2:-}
case "$duration" in
    0 | *[!0-9]*) echo "usage: scripts/soak.sh [SECONDS] [PROGRAM]" >&2; exit 2 ;;
esac

wubrik_install "${WUBRIK_SOAK_PACKAGES[@]}"
soak="$WUBRIK_ROOT/build-soak"
if [ -z "$program" ]; then
    program="$soak/wubrik/wubrik"
    if [ ! -x "$program" ]; then
        wubrik_install "${WUBRIK_PLAY_PACKAGES[@]}"
        wubrik_build "$soak" -DCMAKE_BUILD_TYPE=Release -DWUBRIK_TESTS=OFF >/dev/null
    fi
fi
[ -x "$program" ] || { echo "soak: no program at $program" >&2; exit 1; }
mkdir -p "$soak"
probe_binary="$soak/soak_probe"
c++ -std=c++20 -O2 -Wall -Wextra "$WUBRIK_ROOT/scripts/soak_probe.cpp" -lX11 -lXdamage \
    -o "$probe_binary"

run="$soak/run"
rm -rf "$run"
cp -r "$(dirname "$program")" "$run"
program_copy="$run/$(basename "$program")"
samples="$soak/samples.txt"
probe_figures="$soak/probe.txt"
report="$soak/soak-report.txt"

app_pid="" probe_pid=""
cleanup() {
    local pid
    for pid in "$probe_pid" "$app_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
}
# An X server of its own, stopped after the program and the probe.
wubrik_start_xvfb
wubrik_at_exit cleanup

log() { printf '%6ds  %s\n' "$(($(date +%s) - ${started:-$(date +%s)}))" "$*"; }

# The id of the visible window whose name matches, waiting up to a number of
# seconds for it; nothing and a failure when it does not come.
wait_window() {
    local pattern=$1 seconds=$2 id
    local deadline=$(($(date +%s%N) + seconds * 1000000000))
    while [ "$(date +%s%N)" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}

focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true; }

name_count=0
answer_name_box() {
    local box
    box=$(wait_window '^Wubrik$' 20) || { log "no name box came"; return 1; }
    name_count=$((name_count + 1))
    focus "$box"
    xdotool type --delay 20 "soak$name_count"
    xdotool key Return
}

main_window() { wait_window '^Wubrikv2\.2$' "${1:-20}"; }

keys_sent=0 enters_sent=0 menu_commands=0 menu_missed=0
letters=(a b c d e f g h i j k l m n o p q r s t u v w x y z)
# One second of typing: 30 keys, each a random letter or, one in 40, Enter.
type_batch() {
    local batch="" i
    for ((i = 0; i < KEYS_PER_SECOND; i++)); do
        if ((RANDOM % 40 == 0)); then
            batch+=$'\n'
            enters_sent=$((enters_sent + 1))
        else
            batch+=${letters[RANDOM % 26]}
        fi
    done
    focus "$window"
    xdotool type --delay $((1000 / KEYS_PER_SECOND)) "$batch"
    keys_sent=$((keys_sent + KEYS_PER_SECOND))
}

# Opens the menu and walks to an entry with the keys: Down to the entry's
# place, Right and Down into 速度's entries. Esc is never sent: should the
# menu not be open, it would end the program.
open_menu_at() {
    local downs=$1 sub_downs=${2:-}
    xdotool mousemove "$MENU_X" "$MENU_Y" click 3
    sleep 0.4
    xdotool key --delay 60 $(printf 'Down %.0s' $(seq "$downs"))
    if [ -n "$sub_downs" ]; then
        xdotool key Right
        sleep 0.2
        if ((sub_downs > 0)); then
            xdotool key --delay 60 $(printf 'Down %.0s' $(seq "$sub_downs"))
        fi
    fi
    xdotool key Return
    menu_commands=$((menu_commands + 1))
}

# Dismisses a box that should have come of a command, or notes that none did;
# a left click on the window's surface then closes a menu left open.
dismiss_box() {
    local pattern=$1 box
    if box=$(wait_window "$pattern" 3); then
        focus "$box"
        xdotool key Return
    else
        menu_missed=$((menu_missed + 1))
        log "the box $pattern did not come; clicking the menu away"
        xdotool mousemove "$MENU_X" "$MENU_Y" click 1
    fi
}

menu_turn=0
menu_command() {
    case $((menu_turn++ % 4)) in
        0) log "menu 使用说明"; open_menu_at 1; dismiss_box '^关于$' ;;
        1) log "menu 速度 Level1"; open_menu_at 3 0 ;;
        2) log "menu 速度 Level3"; open_menu_at 3 2 ;;
        3) log "menu 速度 Level2"; open_menu_at 3 1 ;;
    esac
}

set_one_minute() {
    local box
    log "menu 时间设定: 1 minute"
    open_menu_at 2
    if box=$(wait_window '^Wubrik$' 3); then
        focus "$box"
        xdotool type "1"
        xdotool key Return
        return 0
    fi
    menu_missed=$((menu_missed + 1))
    xdotool mousemove "$MENU_X" "$MENU_Y" click 1
    return 1
}

timed_games=0 timed_games_started=0
# The countdown runs since the first key: a minute after it is set, the game
# ends. Typing stops short of that, so that no stray key answers the question;
# Return takes the default, Yes, and any box before it (a record not saved).
finish_timed_game() {
    local box
    kill -USR1 "$probe_pid" 2>/dev/null || true
    if ! box=$(wait_window '^打字$' 20); then
        log "the timed game did not end"
        kill -USR2 "$probe_pid" 2>/dev/null || true
        return 1
    fi
    while box=$(wait_window '^打字$' 2); do
        focus "$box"
        xdotool key Return
        sleep 0.3
    done
    answer_name_box && window=$(main_window) && timed_games=$((timed_games + 1))
    log "timed game over, a new game in window $window"
    kill -USR2 "$probe_pid" 2>/dev/null || true
}

# VmRSS in kB and CPU time in clock ticks (user + system) of the program.
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status"; }
cpu_ticks() { sed 's/^.*) //' "/proc/$app_pid/stat" | awk '{ print $12 + $13 }'; }
sample() { echo "$(($(date +%s) - started)) $(rss_kb) $(cpu_ticks)" >>"$samples"; }

# Start: the name box first, then the full-screen window.
(cd "$run" && QT_QPA_PLATFORM=xcb exec "$program_copy") >"$soak/program.log" 2>&1 &
app_pid=$!
started=$(date +%s)
answer_name_box || { echo "soak: the program showed no name box" >&2; exit 1; }
window=$(main_window) || { echo "soak: no window named Wubrikv2.2" >&2; exit 1; }
log "window $window up, program $app_pid"
"$probe_binary" 'Wubrikv2.2' "$((duration + 60))" >"$probe_figures" 2>"$soak/probe.log" &
probe_pid=$!
: >"$samples"
sample

end=$((started + duration))
next_menu=$((started + MENU_EVERY))
next_sample=$((started + SAMPLE_EVERY))
# Two timed games: one early, one half way, when they fit.
timed_at=($((started + 60)) $((started + duration / 2)))
game_ends_near=""
while [ "$(date +%s)" -lt "$end" ] && kill -0 "$app_pid" 2>/dev/null; do
    now=$(date +%s)
    if [ -n "$game_ends_near" ] && [ "$now" -ge "$game_ends_near" ]; then
        finish_timed_game || true
        game_ends_near=""
    elif [ -z "$game_ends_near" ] && [ ${#timed_at[@]} -gt 0 ] && [ "$now" -ge "${timed_at[0]}" ]; then
        timed_at=("${timed_at[@]:1}")
        if [ $((now + TIMED_GAME_SECONDS + 20)) -lt "$end" ] && set_one_minute; then
            timed_games_started=$((timed_games_started + 1))
            game_ends_near=$((now + TIMED_GAME_SECONDS - 5))
        fi
    elif [ "$now" -ge "$next_menu" ] && [ -z "$game_ends_near" ]; then
        menu_command
        next_menu=$((now + MENU_EVERY))
    else
        type_batch
    fi
    if [ "$now" -ge "$next_sample" ]; then
        sample
        next_sample=$((now + SAMPLE_EVERY))
    fi
done

# The end: still there, still answering, and Esc ends it cleanly.
alive=no mapped=no esc_status="none"
if kill -0 "$app_pid" 2>/dev/null; then
    alive=yes
    sample
    xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' && mapped=yes
fi
kill -INT "$probe_pid" 2>/dev/null || true
wait "$probe_pid" 2>/dev/null || true
probe_pid=""
if [ "$alive" = yes ]; then
    focus "$window"
    xdotool key Escape
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then
        esc_status="still running 10 s after Esc"
    else
        set +e
        wait "$app_pid"
        esc_status=$?
        set -e
    fi
else
    set +e
    wait "$app_pid"
    esc_status="ended early with status $?"
    set -e
fi
app_pid=""

figure() { sed -n "s/^$1=//p" "$probe_figures"; }
ticks_per_second=$(getconf CLK_TCK)
{
    echo "Soak of $program for $duration s at $KEYS_PER_SECOND keys a second"
    echo "keys sent            $keys_sent (Enter $enters_sent); menu commands $menu_commands" \
        "($menu_missed without their box); timed games $timed_games of $timed_games_started"
    awk -v hz="$ticks_per_second" -v every="$SAMPLE_EVERY" '
        NR == 1 { first_rss = $2; first_cpu = $3 }
        NR == 2 { start_rss = $2 }
        { if ($2 > peak) peak = $2
          if (NR > 1 && $1 > last_t) { share = ($3 - last_cpu) / hz / ($1 - last_t) * 100
                                       if (share > busiest) busiest = share }
          last_t = $1; last_cpu = $3; last_rss = $2 }
        END {
          if (start_rss == "") start_rss = first_rss
          printf "resident memory      at the window %d kB, 10 s on %d kB, end %d kB, peak %d kB\n", first_rss, start_rss, last_rss, peak
          printf "memory growth        %d kB from 10 s on to the end (goal: under 1024 kB)\n", last_rss - start_rss
          printf "CPU time             %.1f s in %d s (%.1f %%), busiest %d s: %.1f %%\n", (last_cpu - first_cpu) / hz, last_t, (last_cpu - first_cpu) / hz / (last_t ? last_t : 1) * 100, every, busiest
        }' "$samples"
    echo "event loop pings     $(figure pings_sent) sent, $(figure pings_answered) answered," \
        "$(figure pings_lost) lost; p50 $(figure ping_p50_ms) ms, p99 $(figure ping_p99_ms) ms," \
        "max $(figure ping_max_ms) ms; $(figure pings_over_50ms) over 50 ms in" \
        "$(figure stalls_over_50ms) stalls"
    echo "repaints             $(figure repaints); longest gap while a game ran" \
        "$(figure repaint_gap_max_ms) ms, $(figure repaint_gaps_over_1050ms) over 1050 ms"
    echo "at the end           window mapped: $mapped; process alive: $alive; after Esc: $esc_status"
} | tee "$report"
[ "$alive" = yes ] && [ "$mapped" = yes ] && [ "$esc_status" = 0 ]
