#!/usr/bin/env bash
# End to end: a recorded match that cannot be written, or loses its display, leaves a
# recording that replays up to where it stops, said as such. A full file system (an 8 kB
# tmpfs where one can be mounted, a file size limit otherwise) and /dev/full are said at once
# on stderr and the game plays on, ending with status 1; the file holds whole lines and
# replays to its last digest. The X server going away ends the game with status 1 naming the
# display, and the recording with a stop line.
# Usage: xvfb_record_faults.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.rec "$out"/*.log "$out"/*.out "$out"/*.err
. "$(dirname "$0")/recorded_match.sh"
start_xvfb 1280x1024 "$out/xvfb.log"

# Passes the title of the game in $game and waits up to SECONDS for LOG to say at once that
# the recording cannot be written (WHAT: the file and the reason); the game must play on.
said_in_play() {  # LOG SECONDS WHAT CASE
    wait_for_title "$out/title.png" || fail "$4: no title screen: $(cat "$1")"
    xdotool key space
    for _ in $(seq "$(($2 * 10))"); do
        grep -q "cannot write the recording" "$1" && break
        sleep 0.1
    done
    grep -qF "salvo: cannot write the recording $3; the match plays on" "$1" ||
        fail "$4: after $2 s of play: $(cat "$1")"
    sleep 1
    kill -0 "$game" 2>/dev/null || fail "$4: the game ended: $(cat "$1")"
}

# A full file system: said at once, the game plays on and ends with status 1; the file holds
# whole lines up to the failure and replays to its last digest. On a full disk the room the
# file keeps beyond its end takes the line saying why; a file size limit may leave none.
full=$out/full
mkdir -p "$full"
trap 'mountpoint -q "$full" && umount "$full"; xvfb_cleanup' EXIT
if mount -t tmpfs -o size=8k salvo-test "$full" 2>/dev/null; then
    limit=unlimited
    reason="No space left on device"
    how="an 8 kB tmpfs"
else
    limit=8  # kB; written past it, the file gives "File too large"
    reason="File too large"
    how="a file size limit of 8 kB (no tmpfs can be mounted here)"
fi
(ulimit -f "$limit" && SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 \
    exec "$bin/salvo" --record "$full/match.rec") >"$out/full.log" 2>&1 &
game=$!
said_in_play "$out/full.log" 30 "$full/match.rec: $reason" "$how"
xdotool key Escape
ended
[ "$status" -eq 1 ] || fail "$how: status $status: $(cat "$out/full.log")"
cp "$full/match.rec" "$out/full.rec"
mountpoint -q "$full" && umount "$full"
[ "$(tail -c 1 "$out/full.rec" | od -An -c | tr -d ' ')" = '\n' ] || fail "$how: a line cut off"
if [ "$limit" = unlimited ]; then
    tail -n 1 "$out/full.rec" | grep -Eq '^[0-9]+ stop write-failed$' ||
        fail "$how: the last line is $(tail -n 1 "$out/full.rec")"
fi
replays "$out/full.rec" 3 "$(stops_line "$out/full.rec")"
echo "$how: $(grep 'cannot write' "$out/full.log"); $(cat "$out/full.rec.out")"

# /dev/full: nothing can be written; said at once, and the game plays on.
SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" --record /dev/full >"$out/devfull.log" 2>&1 &
game=$!
said_in_play "$out/devfull.log" 5 "/dev/full: No space left on device" /dev/full
kill -TERM "$game"
ended
[ "$status" -eq 1 ] || fail "/dev/full: status $status: $(cat "$out/devfull.log")"
echo "/dev/full: $(grep 'cannot write' "$out/devfull.log")"

# The X server goes away while a match is recorded: status 1, the display named, and the
# recording ends with a stop line where the game was.
play "$out/lost.rec" "$out/lost.log" 2
display=$DISPLAY
stop_xvfb
ended
[ "$status" -eq 1 ] || fail "X server gone: status $status: $(cat "$out/lost.log")"
grep -q "^salvo: the display $display went away" "$out/lost.log" ||
    fail "X server gone: the game said $(cat "$out/lost.log")"
tail -n 1 "$out/lost.rec" | grep -Eq '^[0-9]+ stop display-lost$' ||
    fail "X server gone: the last line is $(tail -n 1 "$out/lost.rec")"
replays "$out/lost.rec" 3 "$(stops_line "$out/lost.rec")"
grep -q "the game lost its display in pass" "$out/lost.rec.err" ||
    fail "X server gone: the replay said $(cat "$out/lost.rec.err")"
echo "X server gone: $(tail -n 1 "$out/lost.rec"); $(cat "$out/lost.rec.out")"
