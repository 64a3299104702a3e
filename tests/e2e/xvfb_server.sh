# Sourced by the end-to-end tests and the Xvfb benchmarks: a private virtual X server.
#   start_xvfb SIZE LOG [resetting]
#                        starts Xvfb at SIZE (WIDTHxHEIGHT) and exports its DISPLAY. Xvfb picks
#                        a free display itself (-displayfd), so runs side by side never end up
#                        on one server; returns once the server answers. The server keeps
#                        running as it is when its last client leaves (-noreset): otherwise it
#                        resets then and drops any client still connecting, such as the game
#                        while a screenshot ends. `resetting` leaves that out, for the test
#                        that shows the game copes with such a server.
#   stop_xvfb            ends the server.
#   game_state           what the game in $game is doing, for a failure message: each
#                        thread's state and where it waits, whether it holds a connection to
#                        the X server, and its window if it has one.
#   quit_game SECONDS    presses Esc and waits that long for the game in $game to end with
#                        status 0; otherwise says why on stderr and returns 1.
# On exit the server and the game whose pid is in $game are ended; a script with more to tidy
# sets its own EXIT trap and calls xvfb_cleanup from it.
xvfb=""
game=""

start_xvfb() {
    local numberFile number="" reset=-noreset
    [ "${3:-}" = resetting ] && reset=""
    numberFile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp $reset 3>"$numberFile" >>"$2" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        number=$(tr -dc '0-9' <"$numberFile")
        [ -n "$number" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$numberFile"
    [ -n "$number" ] || { echo "Xvfb $1 did not start" >&2; return 1; }
    export DISPLAY=:$number
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "Xvfb $1 on $DISPLAY does not answer" >&2
    return 1
}

stop_xvfb() {
    [ -n "$xvfb" ] || return 0
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
}

xvfb_cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    stop_xvfb
}
trap xvfb_cleanup EXIT

quit_game() {
    xdotool key Escape
    for _ in $(seq "$(($1 * 10))"); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game" 2>/dev/null; then
        echo "salvo still runs $1 seconds after Esc" >&2
        return 1
    fi
    local status=0
    wait "$game" || status=$?
    game=""
    [ "$status" -eq 0 ] || { echo "salvo ended with status $status" >&2; return 1; }
}

# How many of $game's sockets lead to the X server of $DISPLAY: its end of each connection is
# the peer of a socket bound to the server's address (abstract or path).
x_connections() {
    local number=${DISPLAY#:}
    ss -xp 2>/dev/null | awk -v address="/tmp/.X11-unix/X${number%%.*}" -v pid="pid=$game," '
        $5 == address || $5 == "@" address { server[$6] = 1 }
        index($0, pid) { client[$8] = 1 }
        END { n = 0; for (peer in client) if (peer in server) n++; print n }'
}

game_state() {
    local task
    for task in /proc/"$game"/task/*; do
        printf '%s %s %s; ' "$(cat "$task/comm")" "$(awk '{print $3}' "$task/stat")" \
            "$(cat "$task/wchan" 2>/dev/null)"
    done
    printf 'X connections: %s; ' "$(x_connections)"
    printf 'window: %s' "$(xdotool search --name '^Salvo$' getwindowgeometry 2>/dev/null | tr '\n' ' ')"
}
