#!/usr/bin/env bash
# End to end: what a network match does when one end goes away. Two real games (no window:
# SDL's dummy video) host and join from the command line through salvo-server.
#  - one game is killed outright mid-match: the other is told it won within 10 s, its
#    recording ends with the forfeit of the side that left, and it plays on until closed;
#  - the server is killed outright mid-match: both games say so within 10 s, their
#    recordings end saying the connection was lost, and they play on until closed.
# Usage: network_faults.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
export SALVO_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
pids=()
trap 'for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done' EXIT

start_server() {  # RUN: sets server and port
    "$bin/salvo-server" --port 0 --match-seconds 600 >"$out/server-$1.log" 2>&1 &
    server=$!
    pids+=("$server")
    port=""
    for _ in $(seq 50); do
        port=$(sed -n 's/.*listening on 127.0.0.1 port \([0-9]*\).*/\1/p' "$out/server-$1.log")
        [ -n "$port" ] && return 0
        sleep 0.1
    done
    fail "the server did not start: $(cat "$out/server-$1.log")"
}
wait_for_line() {  # LOG PATTERN SECONDS
    for _ in $(seq "$(($3 * 10))"); do
        grep -q "$2" "$1" && return 0
        sleep 0.1
    done
    fail "$1 never said '$2' within $3 s: $(cat "$1")"
}
start_match() {  # RUN: sets host and guest, the two games of a match in play
    local run=$1
    start_server "$run"
    HOME="$out/home" "$bin/salvo" --host --server "127.0.0.1:$port" --record "$out/$run-blue.rec" \
        >"$out/$run-blue.log" 2>&1 &
    host=$!
    pids+=("$host")
    wait_for_line "$out/$run-blue.log" "the code of your match: " 10
    local code
    code=$(sed -n 's/.*the code of your match: //p' "$out/$run-blue.log")
    HOME="$out/home" "$bin/salvo" --join "$code" --server "127.0.0.1:$port" \
        --record "$out/$run-red.rec" >"$out/$run-red.log" 2>&1 &
    guest=$!
    pids+=("$guest")
    wait_for_line "$out/$run-blue.log" "recording the match" 10
    wait_for_line "$out/$run-red.log" "recording the match" 10
    sleep 3  # well into the match: past its first digests
}
close_game() {  # PID NAME: SIGTERM closes a game that plays on, with status 0
    kill -0 "$1" 2>/dev/null || fail "$2 did not play on"
    kill -TERM "$1"
    local status=0
    timeout 10 tail --pid="$1" -f /dev/null || fail "$2 did not end on SIGTERM"
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || fail "$2 ended with status $status"
}

# A player's game killed outright: the other wins.
start_match left
kill -9 "$guest"
wait_for_line "$out/left-blue.log" "the other player left the match: you win" 10
sleep 1
close_game "$host" "the game left alone"
tail -n 1 "$out/left-blue.rec" | grep -q "^[0-9]* stop forfeit-red$" ||
    fail "the recording does not end with red's forfeit: $(tail -n 2 "$out/left-blue.rec")"
kill "$server"

# The server killed outright: both are told and play on.
start_match gone
kill -9 "$server"
for side in blue red; do
    wait_for_line "$out/gone-$side.log" "the connection to the server" 10
    tail -n 1 "$out/gone-$side.rec" | grep -q "^[0-9]* stop connection-lost$" ||
        fail "$side's recording does not end with the connection lost: $(tail -n 2 "$out/gone-$side.rec")"
done
sleep 1
close_game "$host" "blue, without its server"
close_game "$guest" "red, without its server"
grep -h "the connection to the server\|you win" "$out"/*.log
echo "PASS"
