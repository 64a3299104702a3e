# Sourced by the end-to-end tests of recorded matches on a 1280 x 1024 virtual X server, with
# the helpers of xvfb_server.sh and doubled_screen.sh. Needs $bin (the program folder) and $out.
#   fail MESSAGE           says FAIL: MESSAGE and ends the test
#   play FILE LOG SECONDS  starts a recorded match into FILE, passes the title, waits for the
#                          first digest and lets it play SECONDS more; the game is $game
#   ended                  waits up to 5 s for $game to end; sets $status
#   replays FILE STATUS LINE
#                          replays FILE headless: it must end with STATUS and print LINE
#   matched_line FILE      what the replay of a whole recording says
#   stops_line FILE        what the replay of a recording without its end line says

convert=/usr/bin/convert
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_server.sh"
. "$(dirname "${BASH_SOURCE[0]}")/doubled_screen.sh"
headless() { "$bin/salvo-headless" --assets "$bin" "$@"; }

# Starts a recorded match into FILE (its log in LOG), passes the title and waits for the
# first digest, then lets it play SECONDS more.
play() {  # FILE LOG SECONDS
    SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" --record "$1" >"$2" 2>&1 &
    game=$!
    wait_for_title "$out/title.png" || fail "no title screen: $(cat "$2")"
    xdotool key space
    for _ in $(seq 50); do
        grep -q '^0 digest ' "$1" 2>/dev/null && break
        sleep 0.1
    done
    sleep "$3"
    kill -0 "$game" 2>/dev/null || fail "salvo ended during the match: $(cat "$2")"
}

# Waits up to 5 s for the game to end; sets $status to its exit status.
ended() {
    for _ in $(seq 50); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game" 2>/dev/null && fail "salvo still runs 5 s later: $(game_state)"
    status=0
    wait "$game" || status=$?
    game=""
}

# The replay of FILE must end with STATUS and print LINE.
replays() {  # FILE STATUS LINE
    local status=0
    headless --replay "$1" >"$1.out" 2>"$1.err" || status=$?
    [ "$status" -eq "$2" ] || fail "$1: replay status $status: $(cat "$1.out" "$1.err")"
    [ "$(cat "$1.out")" = "$3" ] || fail "$1: replay said: $(cat "$1.out" "$1.err")"
}

# "N digests equal", "1 digest equal".
digests_equal() {  # N
    if [ "$1" -eq 1 ]; then echo "1 digest equal"; else echo "$1 digests equal"; fi
}

# What the replay of a whole recording says: its passes, and its digests with the final one.
matched_line() {  # FILE
    echo "replay matched: $(($(tail -n 1 "$1" | cut -d' ' -f1) + 1)) passes," \
        "$(digests_equal $(($(grep -c ' digest ' "$1") + 1)))"
}

# Where a recording stops: its last digest, and how many digests up to there.
stops_line() {  # FILE
    local pass
    pass=$(awk '$2 == "digest" { p = $1 } END { print p }' "$1")
    echo "the recording stops at pass $pass: $pass passes replayed, $(digests_equal $((pass / 60 + 1)))"
}

