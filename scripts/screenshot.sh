#!/usr/bin/env bash
# Takes the README's screenshot: the game in play under an X server of its own.
# Usage: screenshot.sh [PROGRAM] [OUTPUT.png]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=${1:-$WUBRIK_ROOT/build-test/wubrik/wubrik}
output=${2:-$WUBRIK_ROOT/docs/screenshot.png}

wubrik_install "${WUBRIK_SCREENSHOT_PACKAGES[@]}"

wubrik_start_xvfb
folder=$(mktemp -d)
wubrik_at_exit "rm -rf $folder"

# A record to show, in a program folder of the screenshot's own.
cp "$program" "$(dirname "$program")/fire.wav" "$(dirname "$program")/wubrik-sound.so" "$folder/"
printf '120,"\xd5\xc5\xc8\xfd"\r\n' >"$folder/game.dat"
"$folder/wubrik" &
wubrik_at_exit "kill $! 2>/dev/null"

prompt=$(xdotool search --sync --onlyvisible --name '^Wubrik$' | head -n 1)
xdotool windowfocus --sync "$prompt" type --delay 40 "Ann"
xdotool key Return
window=$(xdotool search --sync --onlyvisible --name '^Wubrikv2.2$' | head -n 1)
xdotool windowfocus --sync "$window"
xdotool type --delay 120 "ajkfa"
sleep 1.2
import -window root "$output"
echo "wrote $output"
