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
export SALVO_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
. "$(dirname "$0")/network_helpers.sh"
trap end_started EXIT

start_match() {  # RUN: sets server, host and guest: the two games of a match in play
    local run=$1
    start_listening "the server" "$out/server-$run.log" "$bin/salvo-server" --port 0 --match-seconds 600
    server=$listener
    HOME="$out/home" "$bin/salvo" --host --server "127.0.0.1:$port" --record "$out/$run-blue.rec" \
        >"$out/$run-blue.log" 2>&1 &
    host=$!
    started+=("$host")
    wait_for_code "$out/$run-blue.log" 10 "$host" "blue ($run)"
    HOME="$out/home" "$bin/salvo" --join "$code" --server "127.0.0.1:$port" \
        --record "$out/$run-red.rec" >"$out/$run-red.log" 2>&1 &
    guest=$!
    started+=("$guest")
    wait_for_line "$out/$run-blue.log" "recording the match" 10 "$host" "blue ($run)"
    wait_for_line "$out/$run-red.log" "recording the match" 10 "$guest" "red ($run)"
    sleep 3  # well into the match: past its first digests
}
close_game() {  # PID NAME LOG: SIGTERM closes a game that plays on, with status 0
    kill -0 "$1" 2>/dev/null || fail "$2 did not play on: $(cat "$3")"
    kill -TERM "$1"
    expect_end "$1" "$2, on SIGTERM," "$3" 10
}

# A player's game killed outright: the other wins.
start_match left
kill -9 "$guest"
wait_for_line "$out/left-blue.log" "the other player left the match: you win" 10 "$host" "blue (left)"
sleep 1
close_game "$host" "the game left alone" "$out/left-blue.log"
tail -n 1 "$out/left-blue.rec" | grep -q "^[0-9]* stop forfeit-red$" ||
    fail "the recording does not end with red's forfeit: $(tail -n 2 "$out/left-blue.rec")"
end_processes "$server"

# The server killed outright: both are told and play on.
start_match gone
kill -9 "$server"
for side in blue red; do
    [ "$side" = blue ] && pid=$host || pid=$guest
    wait_for_line "$out/gone-$side.log" "the connection to the server" 10 "$pid" "$side (gone)"
    tail -n 1 "$out/gone-$side.rec" | grep -q "^[0-9]* stop connection-lost$" ||
        fail "$side's recording does not end with the connection lost: $(tail -n 2 "$out/gone-$side.rec")"
done
sleep 1
close_game "$host" "blue, without its server" "$out/gone-blue.log"
close_game "$guest" "red, without its server" "$out/gone-red.log"
grep -h "the connection to the server\|you win" "$out"/*.log
echo "PASS"
