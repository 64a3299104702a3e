#!/usr/bin/env bash
# End to end: the real salvo with DISPLAY naming a display nobody serves. It must stop soon
# with status 1 and a message naming that display, whether SDL picks its driver itself (and
# would fall back to an invisible one) or SDL_VIDEODRIVER names x11; never play unseen.
# Usage: wrong_display.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }

number=77
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done

for driver in "" x11; do
    log="$out/salvo-${driver:-any}.log"
    start=$EPOCHREALTIME
    status=0
    # The bound only keeps a regression from running forever; a hang reports status 124.
    DISPLAY=:$number SDL_VIDEODRIVER=$driver SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 \
        timeout 20 "$bin/salvo" >"$log" 2>&1 || status=$?
    took=$(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN {printf "%.0f", (e - s) * 1000}')
    [ "$status" -eq 1 ] ||
        fail "SDL_VIDEODRIVER=$driver: status $status, not 1: $(cat "$log")"
    grep -q "^Salvo: cannot connect to the display :$number: " "$log" ||
        fail "SDL_VIDEODRIVER=$driver: the message does not name :$number: $(cat "$log")"
    echo "SDL_VIDEODRIVER=$driver: stopped after $took ms: $(grep 'cannot connect' "$log")"
done
