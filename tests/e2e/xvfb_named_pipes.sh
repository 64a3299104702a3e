#!/usr/bin/env bash
# End to end: a named pipe where the game opens its recording (salvo --record), a replay
# (salvo --replay, salvo-headless --replay), its settings or its match history, on a virtual X
# server.
#  - The settings and the history: each is refused with its line, the title shows, a volume
#    key's save is refused with its line too, and SIGTERM ends the game at any moment.
#  - Nobody at the other end: the pipe is refused within seconds, named, with the reason.
#  - SIGTERM, SIGINT and SIGHUP end the game at any moment: while it waits for the other end,
#    while the writer of a replay has stopped in the middle of the file, while the reader of a
#    recording has stopped reading (the game waits for room in the pipe).
#  - A program at the other end: the recording comes through whole and replays, and both
#    replays play a recording that comes down the pipe, as from the file, a named pipe's or the
#    shell's (--replay <(zcat match.rec.gz)).
# How long each took is printed; the bounds only catch a hang.
# Usage: xvfb_named_pipes.sh PROGRAM_FOLDER STALLED_READER RECORDING OUTPUT_FOLDER
set -euo pipefail
bin=$1
stalled_reader=$2
recording=$3
out=$4
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/recorded_match.sh"
. "$(dirname "$0")/replay_window.sh"
start_xvfb 1280x1024 "$out/xvfb.log"
set -m  # background games get SIGINT as a terminal's Ctrl+C would give it

pipe=$out/pipe
helper=""  # the program at the pipe's other end, in a process group of its own
stop_helper() {
    [ -n "$helper" ] && kill -- -"$helper" 2>/dev/null || true
    helper=""
}
trap 'stop_helper; xvfb_cleanup' EXIT
new_pipe() {
    rm -f "$pipe"
    mkfifo "$pipe"
}

# Starts the game on the pipe in one of the three ways: record, replay (in the window) or
# headless; its output goes to LOG. `plain` starts it with pipes in the places of its settings
# and history.
start() {  # WAY LOG
    local command
    case $1 in
        plain) command=(env XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data" "$bin/salvo") ;;
        record) command=("$bin/salvo" --record "$pipe") ;;
        replay) command=("$bin/salvo" --window --replay "$pipe") ;;
        headless) command=("$bin/salvo-headless" --assets "$bin" --replay "$pipe") ;;
    esac
    SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "${command[@]}" >"$2" 2>&1 &
    game=$!
    started=$EPOCHREALTIME
}
since() { awk -v s="$1" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.2f", e - s }'; }
# Waits up to SECONDS for the game to end; sets $status, and $took: the seconds since SINCE.
ends_within() {  # SECONDS SINCE WHAT
    for _ in $(seq "$(($1 * 20))"); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$game" 2>/dev/null && fail "$3: still running $1 s later: $(game_state)"
    took=$(since "$2")
    status=0
    wait "$game" || status=$?
    game=""
}
# Sends SIGNAL to the game and waits for its end.
signal_ends() {  # SIGNAL WHAT
    kill -"$1" "$game"
    ends_within 10 "$EPOCHREALTIME" "$2, SIG$1"
    [ "$status" -ne 0 ] || fail "$2, SIG$1: status 0"
}

# Named pipes as the settings and the history, which nobody writes: the game goes on without
# them and says so, when it reads them and when it would keep a change.
mkdir -p "$out/config/salvo" "$out/data/salvo"
mkfifo "$out/config/salvo/settings" "$out/data/salvo/history.tsv"
read_refusal() {  # FILE END
    echo "salvo: cannot read $1: not a regular file but a named pipe (FIFO); $2"
}
start plain "$out/plain.log"
wait_for_title "$out/title.png" || fail "no title with pipes for settings and history: $(game_state) $(cat "$out/plain.log")"
echo "settings and history pipes: the title shows $(since "$started") s after the start"
for line in "$(read_refusal "$out/config/salvo/settings" "starting with the default settings")" \
    "$(read_refusal "$out/data/salvo/history.tsv" "the record is not shown")"; do
    grep -qxF "$line" "$out/plain.log" || fail "no line '$line': $(cat "$out/plain.log")"
done
xdotool key minus
kept="salvo: cannot write $out/config/salvo/settings: not a regular file but a named pipe (FIFO); the settings are not kept"
for _ in $(seq 50); do
    grep -qxF "$kept" "$out/plain.log" && break
    sleep 0.1
done
grep -qxF "$kept" "$out/plain.log" || fail "no line for the save: $(cat "$out/plain.log")"
kill -0 "$game" 2>/dev/null || fail "the game ended on a save to a pipe: $(cat "$out/plain.log")"
signal_at=$EPOCHREALTIME
kill -TERM "$game"
ends_within 10 "$signal_at" "settings and history pipes, SIGTERM on the title"
echo "settings and history pipes: SIGTERM on the title ended it in $took s, status $status"
# SIGTERM at other moments of the start, the pipes still in place.
for delay in 0.05 0.3 1; do
    start plain "$out/plain-$delay.log"
    sleep "$delay"
    signal_at=$EPOCHREALTIME
    kill -TERM "$game"
    ends_within 10 "$signal_at" "settings and history pipes, SIGTERM $delay s after the start"
    echo "settings and history pipes: SIGTERM $delay s after the start ended it in $took s, status $status"
done
[ -p "$out/config/salvo/settings" ] && [ -p "$out/data/salvo/history.tsv" ] ||
    fail "a pipe was replaced: $(ls -l "$out/config/salvo" "$out/data/salvo")"

# Nobody at the other end: refused, naming the pipe and why.
for way in record replay headless; do
    new_pipe
    start "$way" "$out/$way-alone.log"
    ends_within 20 "$started" "$way, nobody at the other end"
    case $way in
        record) expected="1 salvo: cannot write the recording $pipe: no program opened this pipe to read it within" ;;
        replay) expected="2 salvo: cannot read the recording $pipe: no program opened this pipe to write to it within" ;;
        headless) expected="2 salvo-headless: cannot read the recording $pipe: no program opened this pipe to write to it within" ;;
    esac
    [ "$status" -eq "${expected%% *}" ] && grep -qF "${expected#* }" "$out/$way-alone.log" ||
        fail "$way, nobody at the other end: status $status: $(cat "$out/$way-alone.log")"
    echo "$way, nobody at the other end: refused in $took s: $(tail -n 1 "$out/$way-alone.log")"
done

# A signal while the game waits for the other end.
for way in record replay headless; do
    for signal in TERM INT HUP; do
        new_pipe
        start "$way" "$out/$way-waiting-$signal.log"
        sleep 1
        signal_ends "$signal" "$way, waiting for the other end"
        echo "$way, waiting for the other end: SIG$signal ended it in $took s, status $status"
    done
done

# The writer of a replay stops in the middle of the file, its end still open: the game waits
# on past its wait for the first bytes, until a signal (any of the three, as above).
for way in replay headless; do
    new_pipe
    { head -n 200 "$recording"; sleep 600; } >"$pipe" &
    helper=$!
    start "$way" "$out/$way-stalled.log"
    sleep 4
    kill -0 "$game" 2>/dev/null ||
        fail "$way gave up on a writer that had stopped: $(cat "$out/$way-stalled.log")"
    signal_ends TERM "$way, the writer stopped"
    stop_helper
    echo "$way, the writer stopped in the middle: SIGTERM ended it in $took s, status $status"
done

# The reader of a recording stops reading: the pipe, cut to a page, is full within seconds of
# play and the game waits for room; a signal ends it, the recording cut where the pipe took
# no more.
new_pipe
"$stalled_reader" "$pipe" >"$out/stalled-reader.out" &
helper=$!
for _ in $(seq 50); do
    grep -q ready "$out/stalled-reader.out" 2>/dev/null && break
    sleep 0.1
done
start record "$out/record-stalled.log"
wait_for_title "$out/title.png" || fail "no title: $(cat "$out/record-stalled.log")"
xdotool key space
sleep 8
kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$out/record-stalled.log")"
signal_ends TERM "the recording's reader stopped"
stop_helper
[ "$status" -eq 1 ] &&
    grep -qF "salvo: cannot write the recording $pipe: the program reading this pipe took nothing for" \
        "$out/record-stalled.log" ||
    fail "the recording's reader stopped: status $status: $(cat "$out/record-stalled.log")"
echo "record, the reader stopped reading: SIGTERM ended it in $took s, status $status"

# A program at the other end: the recording comes through whole and replays.
new_pipe
cat "$pipe" >"$out/through-pipe.rec" &
helper=$!
start record "$out/record-read.log"
wait_for_title "$out/title.png" || fail "no title: $(cat "$out/record-read.log")"
xdotool key space
sleep 2
quit_game 3 || fail "a recording read at the pipe's end: $(cat "$out/record-read.log")"
wait "$helper"
helper=""
replays "$out/through-pipe.rec" 0 "$(matched_line "$out/through-pipe.rec")"
echo "record, read at the other end: $(cat "$out/through-pipe.rec.out")"

# A program writing the recording into the pipe: both replays play it as from the file.
"$bin/salvo-headless" --assets "$bin" --replay "$recording" >"$out/file.out"
for way in headless replay; do
    new_pipe
    cat "$recording" >"$pipe" &
    helper=$!
    start "$way" "$out/$way-written.log"
    [ "$way" = replay ] && play_out '^replay ' "$out/$way-written.log"
    ends_within 60 "$started" "$way of a recording written into the pipe"
    helper=""
    [ "$status" -eq 0 ] && grep -qxF "$(cat "$out/file.out")" "$out/$way-written.log" ||
        fail "$way of a recording written into the pipe: status $status: $(cat "$out/$way-written.log")"
    echo "$way, written at the other end: $(grep '^replay ' "$out/$way-written.log")"
done

# The shell's pipe for a compressed recording, as the README shows it: both replays play it.
gzip -c "$recording" >"$out/compressed.rec.gz"
for way in headless replay; do
    case $way in
        headless) SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo-headless" --assets "$bin" \
            --replay <(zcat "$out/compressed.rec.gz") >"$out/$way-zcat.log" 2>&1 & ;;
        replay) SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" --window \
            --replay <(zcat "$out/compressed.rec.gz") >"$out/$way-zcat.log" 2>&1 & ;;
    esac
    game=$!
    started=$EPOCHREALTIME
    [ "$way" = replay ] && play_out '^replay ' "$out/$way-zcat.log"
    ends_within 60 "$started" "$way of <(zcat ...)"
    [ "$status" -eq 0 ] && grep -qxF "$(cat "$out/file.out")" "$out/$way-zcat.log" ||
        fail "$way of <(zcat ...): status $status: $(cat "$out/$way-zcat.log")"
    echo "$way, <(zcat ...): $(grep '^replay ' "$out/$way-zcat.log")"
done
