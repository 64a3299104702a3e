#!/usr/bin/env bash
# End to end: the game on an X server that resets whenever its last client leaves (no
# -noreset), while another client connects and leaves in a loop. Such a server drops a client
# that is still in its handshake, and SDL then falls back to a video driver nobody can see.
# Every launch must show its window, or stop with status 1 and a message naming the display;
# none may run without a window.
# Usage: xvfb_resetting_server.sh PROGRAM_FOLDER OUTPUT_FOLDER [LAUNCHES]
set -euo pipefail
bin=$1
out=$2
launches=${3:-40}
rm -rf "$out"
mkdir -p "$out"

. "$(dirname "$0")/xvfb_server.sh"
churn=""
cleanup() {
    [ -n "$churn" ] && kill "$churn" 2>/dev/null || true
    xvfb_cleanup
}
trap cleanup EXIT
# A small screen: the window is made and shown sooner.
start_xvfb 640x480 "$out/xvfb.log" resetting

# The other client: connects, asks one thing and leaves, over and over.
(while :; do xdotool getdisplaygeometry >/dev/null 2>&1 || true; done) &
churn=$!

# Ends the game in $game with TERM (SDL makes it a quit); KILL if it does not go.
end_game() {
    kill -TERM "$game" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    game=""
}

shown=0
stopped=0
faults=()
for launch in $(seq "$launches"); do
    log="$out/salvo-$launch.log"
    SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" >"$log" 2>&1 &
    game=$!
    result=""
    for _ in $(seq 100); do
        if ! kill -0 "$game" 2>/dev/null; then
            status=0
            wait "$game" || status=$?
            game=""
            if [ "$status" -eq 1 ] && grep -q "cannot connect to the display $DISPLAY: " "$log"; then
                result=stopped
            else
                result="ended with status $status: $(tr '\n' ' ' <"$log")"
            fi
            break
        fi
        if xdotool search --onlyvisible --name '^Salvo$' >/dev/null 2>&1; then
            result=shown
            break
        fi
        sleep 0.1
    done
    case "$result" in
        shown) shown=$((shown + 1)) ;;
        stopped) stopped=$((stopped + 1)) ;;
        "") faults+=("launch $launch runs with no window after 10 s; $(game_state); its output: $(tr '\n' ' ' <"$log")") ;;
        *) faults+=("launch $launch $result") ;;
    esac
    [ -n "$game" ] && end_game
done

retried=$(cat "$out"/salvo-*.log | grep -c 'video driver .*, at attempt' || true)
echo "$launches launches: $shown showed their window ($retried of them after a retry)," \
    "$stopped stopped with the message, ${#faults[@]} neither"
if [ "${#faults[@]}" -gt 0 ]; then
    printf 'FAIL: %s\n' "${faults[@]}" >&2
    exit 1
fi
