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
export SALVO_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy SALVO_MATCH_SECONDS=5
. "$(dirname "$0")/network_helpers.sh"
trap end_started EXIT

HOME="$out/home" "$bin/salvo-short-match" --host --listen 127.0.0.1 --record "$out/blue.rec" \
    >"$out/blue.log" 2>&1 &
host=$!
started+=("$host")
wait_for_code "$out/blue.log" 10 "$host" blue
HOME="$out/home" "$bin/salvo-short-match" --join "$code" --record "$out/red.rec" \
    >"$out/red.log" 2>&1 &
guest=$!
started+=("$guest")
wait_for_line "$out/blue.log" "the match kept" 30 "$host" blue
wait_for_line "$out/red.log" "the match kept" 30 "$guest" red
kill -TERM "$host" "$guest"
expect_end "$host" "blue, on SIGTERM," "$out/blue.log" 10
expect_end "$guest" "red, on SIGTERM," "$out/red.log" 10
end=$(tail -n 1 "$out/blue.rec")
[[ "$end" =~ ^359\ end\ [0-9a-f]{16}$ ]] || fail "blue's recording ends with '$end'"
[ "$(tail -n 1 "$out/red.rec")" = "$end" ] || fail "red's recording ends otherwise than blue's"
# Joining a code that names no game's network, with no server named, says why.
HOME="$out/home" "$bin/salvo-short-match" --join "a-bazo-kilu-mota-rigu-sadi-vopa" \
    >"$out/lost.log" 2>&1 &
lost=$!
started+=("$lost")
wait_for_line "$out/lost.log" "cannot join: this code names a server" 10 "$lost" "the game joining a lost code"
end_processes "$lost"  # it stays on its title, as a player would find it
echo "PASS"
