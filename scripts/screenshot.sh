#!/usr/bin/env bash
# Takes the README's screenshot: the game in play under an X server of its own.
# Usage: screenshot.sh [PROGRAM] [OUTPUT.png]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$root/build-test/wubrik/wubrik}
output=${2:-$root/docs/screenshot.png}

display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
folder=$(mktemp -d)
trap 'kill "$game" "$xvfb" 2>/dev/null || true; rm -rf "$folder"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A record to show, in a program folder of the screenshot's own.
cp "$program" "$(dirname "$program")/fire.wav" "$folder/"
printf '120,"\xd5\xc5\xc8\xfd"\r\n' >"$folder/game.dat"
"$folder/wubrik" &
game=$!

prompt=$(xdotool search --sync --onlyvisible --name '^Wubrik$' | head -n 1)
xdotool windowfocus --sync "$prompt" type --delay 40 "Ann"
xdotool key Return
window=$(xdotool search --sync --onlyvisible --name '^Wubrikv2.2$' | head -n 1)
xdotool windowfocus --sync "$window"
xdotool type --delay 120 "ajkfa"
sleep 1.2
import -window root "$output"
echo "wrote $output"
