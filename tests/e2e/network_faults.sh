#!/usr/bin/env bash
# End to end: what a network match does when one end goes away. Two real games (no window:
# SDL's dummy video) host and join from the command line through salvo-server.
#  - one game is killed outright mid-match: the other is told it won within 10 s, its
#    recording ends with the forfeit of the side that left, and it plays on until closed;
#  - the server is killed outright mid-match: both games say so within 10 s, their
#    recordings end saying the connection was lost, and they play on until closed;
#  - one game is closed the moment its match ends, before the other game's end has reached
#    the server: that is no forfeit. The other game plays to its end and is told the other
#    player left, never that it won; both games and the server record the match's end, and
#    the two players' histories a draw (nobody gave an order: nobody scored).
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

start_server() {  # RUN [SECONDS]: sets server and port
    mkdir -p "$out/server-$1"
    "$bin/salvo-server" --port 0 --match-seconds "${2:-600}" --recordings "$out/server-$1" \
        >"$out/server-$1.log" 2>&1 &
    server=$!
    pids+=("$server")
    port=""
    for _ in $(seq 50); do
        # The log may not be there yet: its shell opens it after this one goes on.
        port=$(sed -n 's/.*listening on 127.0.0.1 port \([0-9]*\).*/\1/p' "$out/server-$1.log" \
            2>/dev/null || true)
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
start_proxy() {  # ROUND_TRIP_MS: a delaying proxy to the server; sets proxied, its port
    python3 "$(dirname "$0")/delay_proxy.py" 0 "$port" "$1" 0 120 >"$out/proxy.log" 2>&1 &
    pids+=($!)
    proxied=""
    for _ in $(seq 50); do
        proxied=$(sed -n 's/^listening \([0-9]*\)$/\1/p' "$out/proxy.log" 2>/dev/null || true)
        [ -n "$proxied" ] && return 0
        sleep 0.1
    done
    fail "the proxy did not start: $(cat "$out/proxy.log")"
}
start_match() {  # RUN [SECONDS [ROUND_TRIP_MS]]: sets host and guest, the two games of a match;
    local run=$1  # with a round trip, the guest reaches the server through a proxy adding it
    start_server "$run" "${2:-600}"
    proxied=$port
    [ -z "${3:-}" ] || start_proxy "$3"
    HOME="$out/home-$run" XDG_CONFIG_HOME="$out/home-$run/config" \
        XDG_DATA_HOME="$out/home-$run/data" "$bin/salvo" --host --server "127.0.0.1:$port" \
        --record "$out/$run-blue.rec" >"$out/$run-blue.log" 2>&1 &
    host=$!
    pids+=("$host")
    wait_for_line "$out/$run-blue.log" "the code of your match: " 10
    local code
    code=$(sed -n 's/.*the code of your match: //p' "$out/$run-blue.log")
    HOME="$out/home-$run" XDG_CONFIG_HOME="$out/home-$run/config" \
        XDG_DATA_HOME="$out/home-$run/data" "$bin/salvo" --join "$code" \
        --server "127.0.0.1:$proxied" --record "$out/$run-red.rec" >"$out/$run-red.log" 2>&1 &
    guest=$!
    pids+=("$guest")
    wait_for_line "$out/$run-blue.log" "recording the match" 10
    wait_for_line "$out/$run-red.log" "recording the match" 10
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
sleep 3  # well into the match: past its first digests
kill -9 "$guest"
wait_for_line "$out/left-blue.log" "the other player left the match: you win" 10
sleep 1
close_game "$host" "the game left alone"
tail -n 1 "$out/left-blue.rec" | grep -q "^[0-9]* stop forfeit-red$" ||
    fail "the recording does not end with red's forfeit: $(tail -n 2 "$out/left-blue.rec")"
kill "$server"

# The server killed outright: both are told and play on.
start_match gone
sleep 3
kill -9 "$server"
for side in blue red; do
    wait_for_line "$out/gone-$side.log" "the connection to the server" 10
    tail -n 1 "$out/gone-$side.rec" | grep -q "^[0-9]* stop connection-lost$" ||
        fail "$side's recording does not end with the connection lost: $(tail -n 2 "$out/gone-$side.rec")"
done
sleep 1
close_game "$host" "blue, without its server"
close_game "$guest" "red, without its server"

# Blue's game closed the moment its 5-second match ended. Red reaches the server through a
# proxy that holds everything 0.8 s each way, so blue leaves well before red's end arrives.
start_match ended 5 1600
wait_for_line "$out/ended-blue.log" "the match kept" 30
close_game "$host" "blue, at its end"
wait_for_line "$out/ended-red.log" "the match kept" 10
wait_for_line "$out/ended-red.log" "the other player left" 10
grep -q "you win" "$out/ended-red.log" && fail "red was told it won: $(cat "$out/ended-red.log")"
blue_end=$(tail -n 1 "$out/ended-blue.rec")
echo "$blue_end" | grep -q "^[0-9]* end [0-9a-f]*$" || fail "blue's recording ends with $blue_end"
for recording in "$out/ended-red.rec" "$out"/server-ended/*.rec; do
    [ "$(tail -n 1 "$recording")" = "$blue_end" ] ||
        fail "$recording does not end as blue's: $(tail -n 2 "$recording")"
done
history="$out/home-ended/data/salvo/history.tsv"
[ "$(grep -c "	draw	0	0	0	0$" "$history")" = 2 ] ||
    fail "the history does not hold both players' draw: $(cat "$history")"
close_game "$guest" "red, after its end"
kill "$server"
grep -h "the connection to the server\|you win" "$out"/*.log
echo "PASS"
