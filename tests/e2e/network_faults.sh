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
export SALVO_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
. "$(dirname "$0")/network_helpers.sh"
trap end_started EXIT

start_match() {  # RUN [SECONDS [ROUND_TRIP_MS]]: sets server, host and guest, the two games
    local run=$1  # of a match; with a round trip, the guest reaches the server through a proxy
    mkdir -p "$out/server-$run"
    start_listening "the server" "$out/server-$run.log" "$bin/salvo-server" --port 0 \
        --match-seconds "${2:-600}" --recordings "$out/server-$run"
    server=$listener
    local serverPort=$port guestPort=$port
    if [ -n "${3:-}" ]; then
        start_listening "the proxy" "$out/proxy-$run.log" \
            python3 "$(dirname "$0")/delay_proxy.py" 0 "$serverPort" "$3" 0 120
        guestPort=$port
    fi
    HOME="$out/home-$run" XDG_CONFIG_HOME="$out/home-$run/config" \
        XDG_DATA_HOME="$out/home-$run/data" "$bin/salvo" --host --server "127.0.0.1:$serverPort" \
        --record "$out/$run-blue.rec" >"$out/$run-blue.log" 2>&1 &
    host=$!
    started+=("$host")
    wait_for_code "$out/$run-blue.log" 10 "$host" "blue ($run)"
    HOME="$out/home-$run" XDG_CONFIG_HOME="$out/home-$run/config" \
        XDG_DATA_HOME="$out/home-$run/data" "$bin/salvo" --join "$code" \
        --server "127.0.0.1:$guestPort" --record "$out/$run-red.rec" >"$out/$run-red.log" 2>&1 &
    guest=$!
    started+=("$guest")
    wait_for_line "$out/$run-blue.log" "recording the match" 10 "$host" "blue ($run)"
    wait_for_line "$out/$run-red.log" "recording the match" 10 "$guest" "red ($run)"
}
close_game() {  # PID NAME LOG: SIGTERM closes a game that plays on, with status 0
    kill -0 "$1" 2>/dev/null || fail "$2 did not play on: $(cat "$3")"
    kill -TERM "$1"
    expect_end "$1" "$2, on SIGTERM," "$3" 10
}

# A player's game killed outright: the other wins.
start_match left
sleep 3  # well into the match: past its first digests
kill -9 "$guest"
wait_for_line "$out/left-blue.log" "the other player left the match: you win" 10 "$host" "blue (left)"
sleep 1
close_game "$host" "the game left alone" "$out/left-blue.log"
tail -n 1 "$out/left-blue.rec" | grep -q "^[0-9]* stop forfeit-red$" ||
    fail "the recording does not end with red's forfeit: $(tail -n 2 "$out/left-blue.rec")"
end_processes "$server"

# The server killed outright: both are told and play on.
start_match gone
sleep 3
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

# Blue's game closed the moment its 5-second match ended. Red reaches the server through a
# proxy that holds everything 0.8 s each way, so blue leaves well before red's end arrives.
start_match ended 5 1600
wait_for_line "$out/ended-blue.log" "the match kept" 30 "$host" "blue (ended)"
close_game "$host" "blue, at its end" "$out/ended-blue.log"
wait_for_line "$out/ended-red.log" "the match kept" 10 "$guest" "red (ended)"
wait_for_line "$out/ended-red.log" "the other player left" 10 "$guest" "red (ended)"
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
close_game "$guest" "red, after its end" "$out/ended-red.log"
end_processes "$server"
grep -h "the connection to the server\|you win" "$out"/*.log
echo "PASS"
