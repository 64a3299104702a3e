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
export SALVO_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy
# A match of 20 s: long enough for orders and a pause on both sides.
seconds=20

. "$(dirname "$0")/xvfb_server.sh"
. "$(dirname "$0")/network_helpers.sh"
trap end_started EXIT

start_listening "the server" "$out/server.log" \
    "$bin/salvo-server" --port 0 --match-seconds "$seconds" --recordings "$out/server"
if [ "$delayed" = delayed ]; then
    start_listening "the delay proxy" "$out/proxy.log" \
        python3 "$(dirname "$0")/delay_proxy.py" 0 "$port" 150 30 300
fi

# Each game on an X server of its own, 640 x 480: a game pixel is a screen pixel.
declare -A games displays
start_game() {  # NAME
    local name=$1
    start_xvfb 640x480 "$out/xvfb-$name.log" || fail "Xvfb for $name did not start"
    started+=("$xvfb")
    xvfb=""  # ended with the rest of what this script started
    displays[$name]=$DISPLAY
    HOME="$out/home-$name" XDG_CONFIG_HOME="$out/home-$name/config" \
        XDG_DATA_HOME="$out/home-$name/data" \
        "$bin/salvo" --server "127.0.0.1:$port" --record "$out/$name.rec" \
        >"$out/$name.log" 2>&1 &
    games[$name]=$!
    started+=($!)
    for _ in $(seq 100); do
        xdotool search --name '^Salvo$' >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "no window for $name: $(cat "$out/$name.log")"
}
on() {  # NAME COMMAND...: runs an xdotool command on that game's X server
    local name=$1
    shift
    DISPLAY=${displays[$name]} xdotool "$@"
}
game_says() {  # NAME PATTERN SECONDS: that game's log says it, the game still running
    wait_for_line "$out/$1.log" "$2" "$3" "${games[$1]}" "$1"
}

start_game blue
start_game red
sleep 1
on blue key h
wait_for_code "$out/blue.log" 10 "${games[blue]}" blue
on red key j
sleep 0.3
on red type --delay 30 "$(echo "$code" | tr 'a-z-' 'A-Z ')"  # in capitals, spaced: as read out
on red key Return
game_says blue "recording the match" 10
game_says red "recording the match" 10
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

game_says blue "the match kept" $((seconds + 30))
game_says red "the match kept" 10
grep "the match kept" "$out/blue.log" "$out/red.log"
# Space on both end pictures: a second match with the same sides. Red leaves it with Esc:
# blue is told it won and closes too.
sleep 0.5
on blue key space
on red key space
game_says blue "recording the match in $out/blue-3.rec" 10
game_says red "recording the match in $out/red-3.rec" 10
sleep 2
on red key Escape
game_says blue "the other player left the match: you win" 10
sleep 0.5
on blue key Escape
for name in blue red; do expect_end "${games[$name]}" "$name, after Esc," "$out/$name.log" 10; done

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
