#!/usr/bin/env bash
# End to end: a recording watched in the window ends as salvo-headless --replay ends it, every
# time. Copies of a recording (whole, cut in a line, cut at a line's end, with a digest
# altered, damaged) and the other recordings named, whole, are watched in turn, RUNS times in
# all, each hurried at 8x and closed by a key at its end, while screenshots keep the X server
# busy as the other tests do: a busy server may take a wake-up event SDL sent to the game's
# window after the window has closed, and Xlib's handler of the error it then answers ended
# the game with status 1 after "replay matched". Every run must end with the headless
# replay's status and line. The game's wait between passes has SDL send no such event at all,
# however many events come in while it waits. Then the error handler alone: an event sent to
# a window that is gone lets the program go on, another error still ends it. An outcome
# written to a full stdout is a failure.
# Usage: xvfb_replay_window_endings.sh PROGRAM_FOLDER LATE_EVENT_PROGRAM WAKE_EVENTS_PROGRAM
#            OUTPUT_FOLDER RUNS RECORDING [OTHER_RECORDING...]
set -euo pipefail
bin=$1
late_event=$2
wake_events=$3
out=$4
runs=$5
recording=$6
shift 6
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/recorded_match.sh"
. "$(dirname "$0")/replay_window.sh"
start_xvfb 1280x1024 "$out/xvfb.log"

# The copies, and what salvo-headless says of each.
lines=$(wc -l <"$recording")
cp "$recording" "$out/whole.rec"
head -c "$(($(head -n "$((lines * 2 / 3))" "$recording" | wc -c) + 7))" "$recording" >"$out/cut-in-line.rec"
head -n "$((lines / 2))" "$recording" >"$out/cut-at-line-end.rec"
awk '$2 == "digest" && ++n == 3 { $3 = ($3 == "0000000000000000" ? "0000000000000001" : "0000000000000000") } 1' \
    "$recording" >"$out/altered.rec"
awk 'NR == 20 { $0 = $0 " x" } 1' "$recording" >"$out/damaged.rec"
copies=(whole cut-in-line cut-at-line-end altered damaged)
for other in "$@"; do
    name=$(basename "$other" .rec)
    cp "$other" "$out/$name.rec"
    copies+=("$name")
done
for copy in "${copies[@]}"; do
    status=0
    "$bin/salvo-headless" --assets "$bin" --replay "$out/$copy.rec" >"$out/$copy.headless" \
        2>/dev/null || status=$?
    echo "$status" >"$out/$copy.headless-status"
done

# Watches COPY in the window to its end; sets $status, leaves its output in $out/window.*.
watch() {  # COPY
    SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" --window --replay "$out/$1.rec" \
        >"$out/window.out" 2>"$out/window.err" &
    game=$!
    play_out '^(replay |the recording )|differs' "$out/window.out" "$out/window.err"
    ended
}

busy=""
trap '[ -n "$busy" ] && kill "$busy" 2>/dev/null; xvfb_cleanup' EXIT
(while :; do xwd -root -silent >/dev/null 2>&1 || true; sleep 0.05; done) &
busy=$!
differing=0
for run in $(seq "$runs"); do
    copy=${copies[$(((run - 1) % ${#copies[@]}))]}
    watch "$copy"
    expected=$(cat "$out/$copy.headless-status")
    if [ "$status" -ne "$expected" ] || ! cmp -s "$out/window.out" "$out/$copy.headless"; then
        differing=$((differing + 1))
        echo "run $run, $copy: status $status (salvo-headless: $expected):" \
            "$(cat "$out/window.out" "$out/window.err")"
    fi
done
kill "$busy" 2>/dev/null || true
busy=""
echo "$differing of $runs window replays ended otherwise than salvo-headless's"
[ "$differing" -eq 0 ] || fail "$differing of $runs window replays ended otherwise"

# The wait between passes, with the pointer moved and keys pressed over the window all along:
# SDL's wait would send a wake-up event for each event it took in.
"$wake_events" 4 >"$out/wake.out" 2>"$out/wake.err" &
waiter=$!
for _ in $(seq 100); do
    grep -q ready "$out/wake.out" 2>/dev/null && break
    sleep 0.05
done
for step in $(seq 20); do
    xdotool mousemove $((100 + step * 40)) $((100 + step * 30))
    xdotool key a
    sleep 0.05
done
status=0
wait "$waiter" || status=$?
told=$(tail -n 1 "$out/wake.out")
[ "$status" -eq 0 ] && [[ $told =~ ^([0-9]+)\ notifications,\ ([0-9]+)\ wake-up ]] ||
    fail "the wait between passes: status $status: $(cat "$out/wake.out" "$out/wake.err")"
[ "${BASH_REMATCH[1]}" -gt 0 ] || fail "the wait between passes took in no event: $told"
[ "${BASH_REMATCH[2]}" -eq 0 ] || fail "the wait between passes had SDL wake it: $told"
echo "the wait between passes: $told"

# The handler alone: an event to a window that is gone goes by; another error ends the program.
status=0
"$late_event" gone >"$out/gone.out" 2>&1 || status=$?
[ "$status" -eq 0 ] && grep -qx "went on" "$out/gone.out" ||
    fail "an event sent to a window that is gone: status $status: $(cat "$out/gone.out")"
status=0
"$late_event" other >"$out/other.out" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q "BadWindow" "$out/other.out" && ! grep -q "went on" "$out/other.out" ||
    fail "another error: status $status: $(cat "$out/other.out")"
echo "an event to a window that is gone went by; another error ended the program: $(grep -m1 'X Error' "$out/other.out")"

# The outcome to a full stdout: said on stderr with it, status 1.
SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" --window --replay "$out/whole.rec" \
    >/dev/full 2>"$out/full.err" &
game=$!
play_out 'cannot write on the standard output' "$out/full.err"
ended
[ "$status" -eq 1 ] &&
    grep -qxF "salvo: cannot write on the standard output: No space left on device; the outcome: $(cat "$out/whole.headless")" \
        "$out/full.err" || fail "the outcome to /dev/full: status $status: $(cat "$out/full.err")"
echo "the outcome to /dev/full: status $status, $(tail -n 1 "$out/full.err")"
