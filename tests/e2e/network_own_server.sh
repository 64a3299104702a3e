#!/usr/bin/env bash
# End to end: two games meet with no server named. The host starts the game's own server (on
# 127.0.0.1 here: tests listen there only; players' games listen on every address), and its
# code names where that server is, so the friend's game joins with the code alone. A short
# match of the test build is played to its end; both recordings end alike.
# Usage: network_own_server.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
export SALVO_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy SALVO_MATCH_SECONDS=5
pids=()
trap 'for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done' EXIT
wait_for_line() {  # LOG PATTERN SECONDS
    for _ in $(seq "$(($3 * 10))"); do
        grep -q "$2" "$1" && return 0
        sleep 0.1
    done
    fail "$1 never said '$2' within $3 s: $(cat "$1")"
}

HOME="$out/home" "$bin/salvo-short-match" --host --listen 127.0.0.1 --record "$out/blue.rec" \
    >"$out/blue.log" 2>&1 &
host=$!
pids+=("$host")
wait_for_line "$out/blue.log" "the code of your match: " 10
code=$(sed -n 's/.*the code of your match: //p' "$out/blue.log")
HOME="$out/home" "$bin/salvo-short-match" --join "$code" --record "$out/red.rec" \
    >"$out/red.log" 2>&1 &
guest=$!
pids+=("$guest")
for name in blue red; do wait_for_line "$out/$name.log" "the match kept" 30; done
kill -TERM "$host" "$guest"
for pid in "$host" "$guest"; do
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "a game ended with status $status"
done
end=$(tail -n 1 "$out/blue.rec")
[[ "$end" =~ ^359\ end\ [0-9a-f]{16}$ ]] || fail "blue's recording ends with '$end'"
[ "$(tail -n 1 "$out/red.rec")" = "$end" ] || fail "red's recording ends otherwise than blue's"
# Joining a code that names no game's network, with no server named, says why.
HOME="$out/home" "$bin/salvo-short-match" --join "a-bazo-kilu-mota-rigu-sadi-vopa" \
    >"$out/lost.log" 2>&1 &
lost=$!
pids+=("$lost")
wait_for_line "$out/lost.log" "cannot join: this code names a server" 10
kill -TERM "$lost"  # it stays on its title, as a player would find it
wait "$lost" || true
echo "PASS"
