#!/usr/bin/env bash
# End to end: two real games play a network match through salvo-server, each on a virtual X
# server of its own, as two players would: one hosts from the title (H) and reads the code,
# the other joins by typing it (J, the code, Enter). Orders on both sides, a pause from red
# and the resume from blue, the match to its end; both games' recordings and the server's
# agree line for line and replay with every digest equal. With `delayed`, the games reach the
# server through a proxy that adds a 150 ms round trip with +-30 ms of jitter.
# Usage: xvfb_network_match.sh PROGRAM_FOLDER OUTPUT_FOLDER [delayed]
set -euo pipefail
bin=$1
out=$2
delayed=${3:-}
rm -rf "$out"
mkdir -p "$out/server"
fail() { echo "FAIL: $*" >&2; exit 1; }
export SALVO_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy
# A match of 20 s: long enough for orders and a pause on both sides.
seconds=20

. "$(dirname "$0")/xvfb_server.sh"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

"$bin/salvo-server" --port 0 --match-seconds "$seconds" --recordings "$out/server" \
    >"$out/server.log" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 50); do
    port=$(sed -n 's/.*listening on 127.0.0.1 port \([0-9]*\).*/\1/p' "$out/server.log")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || fail "the server did not start: $(cat "$out/server.log")"
if [ "$delayed" = delayed ]; then
    python3 "$(dirname "$0")/delay_proxy.py" 0 "$port" 150 30 300 >"$out/proxy.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        proxied=$(sed -n 's/^listening \([0-9]*\)$/\1/p' "$out/proxy.log")
        [ -n "$proxied" ] && break
        sleep 0.1
    done
    [ -n "$proxied" ] || fail "the proxy did not start: $(cat "$out/proxy.log")"
    port=$proxied
fi

# Each game on an X server of its own, 640 x 480: a game pixel is a screen pixel.
start_game() {  # NAME: sets DISPLAY_NAME and the game's pid
    local name=$1
    start_xvfb 640x480 "$out/xvfb-$name.log" || fail "Xvfb for $name did not start"
    pids+=("$xvfb")
    xvfb=""  # ended by this script's cleanup
    eval "display_$name=$DISPLAY"
    HOME="$out/home-$name" XDG_CONFIG_HOME="$out/home-$name/config" \
        XDG_DATA_HOME="$out/home-$name/data" \
        "$bin/salvo" --server "127.0.0.1:$port" --record "$out/$name.rec" \
        >"$out/$name.log" 2>&1 &
    eval "game_$name=$!"
    pids+=($!)
    for _ in $(seq 100); do
        xdotool search --name '^Salvo$' >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "no window for $name: $(cat "$out/$name.log")"
}
on() {  # NAME COMMAND...: runs an xdotool command on that game's X server
    local name=$1
    shift
    DISPLAY=$(eval echo "\$display_$name") xdotool "$@"
}
alive() { kill -0 "$(eval echo "\$game_$1")" 2>/dev/null || fail "$1 ended: $(cat "$out/$1.log")"; }
wait_for_line() {  # NAME PATTERN SECONDS
    for _ in $(seq "$(($3 * 10))"); do
        grep -q "$2" "$out/$1.log" && return 0
        alive "$1"
        sleep 0.1
    done
    fail "$1 never said '$2': $(cat "$out/$1.log")"
}

start_game blue
start_game red
sleep 1
on blue key h
wait_for_line blue "the code of your match: " 10
code=$(sed -n 's/.*the code of your match: //p' "$out/blue.log")
on red key j
sleep 0.3
on red type --delay 30 "$(echo "$code" | tr 'a-z-' 'A-Z ')"  # in capitals, spaced: as read out
on red key Return
wait_for_line blue "recording the match" 10
wait_for_line red "recording the match" 10
sleep 1

# Blue selects its robot standing at (180, 180) and sends it right; red selects its robot at
# (2150, 2150), seen at (300, 250) from red's camera, and sends it left. A robot is caught
# by a click over its feet.
on blue mousemove 180 150 click 1
on blue mousemove 600 200 click 3
on red mousemove 300 220 click 1
on red mousemove 40 250 click 3
sleep 2
# Red pauses, for both; blue resumes.
on red key p
sleep 2
on blue key p
sleep 1

wait_for_line blue "the match kept" $((seconds + 30))
wait_for_line red "the match kept" 10
grep "the match kept" "$out/blue.log" "$out/red.log"
# Space on both end pictures: a second match with the same sides. Red leaves it with Esc:
# blue is told it won and closes too.
sleep 0.5
on blue key space
on red key space
wait_for_line blue "recording the match in $out/blue-3.rec" 10
wait_for_line red "recording the match in $out/red-3.rec" 10
sleep 2
on red key Escape
wait_for_line blue "the other player left the match: you win" 10
sleep 0.5
on blue key Escape
for name in blue red; do
    pid=$(eval echo "\$game_$name")
    status=0
    timeout 10 tail --pid="$pid" -f /dev/null || fail "$name did not end after Esc"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$name ended with status $status: $(cat "$out/$name.log")"
done

# Each game's own recording of the run stops where the network match began, which each
# recorded apart, numbered after it; the three of that match are the same, line for line, but
# for the side each game saw.
for name in blue red; do
    [ "$(tail -n 1 "$out/$name.rec")" = "title stop network-match" ] ||
        fail "$name's recording of the title does not stop at the network match"
    mv "$out/$name-2.rec" "$out/$name-network.rec"
done
server_rec=$(ls "$out"/server/*.rec | head -n 1)
second_rec=$(ls "$out"/server/*.rec | sed -n 2p)
for recording in "$out/blue-3.rec" "$out/red-3.rec" "$second_rec"; do
    tail -n 1 "$recording" | grep -q "^[0-9]* stop forfeit-red$" ||
        fail "$recording does not end with red leaving: $(tail -n 2 "$recording")"
done
grep -q "^[0-9]* blue order " "$out/blue-network.rec" || fail "no order of blue: $(cat "$out/blue-network.rec")"
grep -q "^[0-9]* red order " "$out/blue-network.rec" || fail "no order of red: $(cat "$out/blue-network.rec")"
grep -q "^[0-9]* red pause$" "$out/blue-network.rec" || fail "no pause of red: $(cat "$out/blue-network.rec")"
grep -q "^[0-9]* blue resume$" "$out/blue-network.rec" || fail "no resume of blue: $(cat "$out/blue-network.rec")"
grep -q "^[0-9]* end [0-9a-f]*$" "$out/blue-network.rec" || fail "blue's recording has no end"
diff <(sed 's/^versus blue$/versus/' "$out/blue-network.rec") "$server_rec" ||
    fail "blue's recording differs from the server's"
diff <(sed 's/^versus red$/versus/' "$out/red-network.rec") "$server_rec" ||
    fail "red's recording differs from the server's"
for recording in "$out/blue-network.rec" "$out/red-network.rec" "$server_rec"; do
    verdict=$("$bin/salvo-headless" --replay "$recording") ||
        fail "$recording does not replay: $verdict"
    echo "$recording: $verdict"
done
echo "PASS"
