#!/usr/bin/env bash
# End to end: the real salvo under a real window manager (openbox) on a virtual X server.
#  - fullscreen, the window covers the screen and holds the pointer inside;
#  - Alt+Enter gives a decorated 1280 x 960 window with the pointer free, and back;
#  - while playing, another window taking the focus (Alt+Tab, or a pager's request) frees the
#    pointer and keyboard and stands the match; back in the game it stands until P, no Alt is
#    left held down;
#  - the window manager's close request ends the game with status 0 within two seconds.
# Usage: xvfb_window_manager.sh PROGRAM_FOLDER GRAB_STATE_PROGRAM OUTPUT_FOLDER
set -euo pipefail
bin=$1
grab_state=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
convert=/usr/bin/convert
compare=/usr/bin/compare

. "$(dirname "$0")/xvfb_server.sh"
. "$(dirname "$0")/openbox_session.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1600 x 1200: the decorated 1280 x 960 window fits whole; the game is enlarged 2.5 times.
width=1600
height=1200
start_xvfb "${width}x$height" "$out/xvfb.log"
# Another application, to take the focus from the game; shown before the game starts.
start_openbox

geometry() {  # WIDTHxHEIGHT+X+Y of the game's own window, without the frame
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}
fullscreen() { xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
frame() { xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.* = //; s/ //g'; }  # left,right,top,bottom
active() { xdotool getactivewindow 2>/dev/null || true; }
wait_for() {  # DESCRIPTION COMMAND...: polls the command for up to three seconds
    local what=$1
    shift
    for _ in $(seq 30); do
        "$@" && return
        sleep 0.1
    done
    fail "$what; active window $(active), game $id; the game: $(game_state)"
}
is_geometry() { [ "$(geometry)" = "$1" ]; }
is_size() { [ "$(geometry | cut -d+ -f1)" = "$1" ]; }
framed() {
    local left right top bottom
    IFS=, read -r left right top bottom <<<"$(frame)"
    [ "${top:-0}" -gt 0 ] && [ "${left:-0}" -gt 0 ]
}
grabs_are() { [ "$("$grab_state")" = "$1" ]; }
is_active() { [ "$(active)" = "$1" ]; }
running() { kill -0 "$game" 2>/dev/null; }

has_other() { [ -n "$(other_id)" ]; }
wait_for "the other application shows no window" has_other
otherId=$(other_id)

SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" >"$out/salvo.log" 2>&1 &
game=$!
id=""
for _ in $(seq 100); do
    id=$(window_id)
    [ -n "$id" ] && break
    running || fail "salvo ended: $(cat "$out/salvo.log")"
    sleep 0.1
done
[ -n "$id" ] || fail "no game window; the game: $(game_state)"

# ---- Fullscreen covers the screen -----------------------------------------------------------
wait_for "the new game window did not get the focus" is_active "$id"
wait_for "the fullscreen window is $(geometry), not the screen" is_geometry "${width}x$height+0+0"
fullscreen || fail "the window manager does not hold the window fullscreen"
wait_for "the pointer is not held in the fullscreen window" grabs_are "pointer grabbed keyboard free"
# The title: the credit text "DELTA ORION" in white at (280, 40), 2.5 times.
for _ in $(seq 100); do
    shot "$out/title.png"
    [ "$("$convert" "$out/title.png" -crop 250x40+700+100 txt:- | grep -c '#FFFFFF' || true)" -gt 20 ] &&
        break
    running || fail "salvo ended on the title: $(cat "$out/salvo.log")"
    sleep 0.1
done

# ---- Alt+Enter: a decorated window, and back ------------------------------------------------
xdotool key alt+Return
wait_for "Alt+Enter gave $(geometry), not a 1280 x 960 window" is_size 1280x960
fullscreen && fail "the window is still fullscreen after Alt+Enter"
wait_for "the window has no frame ($(frame))" framed
# The window manager places the frame; all of it must be on the screen.
IFS=, read -r left right top bottom <<<"$(frame)"
eval "$(xdotool getwindowgeometry --shell "$id")"
[ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] &&
    [ $((X + 1280 + right)) -le "$width" ] && [ $((Y + 960 + bottom)) -le "$height" ] ||
    fail "the decorated window at $(geometry) leaves the screen (frame $(frame))"
wait_for "the pointer is not free in the window" grabs_are "pointer free keyboard free"
xdotool key alt+Return
wait_for "the second Alt+Enter gave $(geometry), not the whole screen" \
    is_geometry "${width}x$height+0+0"
fullscreen || fail "the window is not fullscreen again"
wait_for "the pointer is not held again in the fullscreen window" \
    grabs_are "pointer grabbed keyboard free"

# ---- Focus away and back while playing ------------------------------------------------------
xdotool key space
sleep 1
shot "$out/match.png"
[ "$(differing "$out/title.png" "$out/match.png")" -gt 300000 ] ||
    fail "space did not start the match"
xdotool key alt+Tab
wait_for "Alt+Tab did not give the focus to the other application" is_active "$otherId"
wait_for "the game holds the pointer or keyboard without the focus" \
    grabs_are "pointer free keyboard free"
xdotool key alt+Tab
wait_for "Alt+Tab did not bring the game back" is_active "$id"
wait_for "back in the game, it is $(geometry), not the whole screen" \
    is_geometry "${width}x$height+0+0"
wait_for "the pointer is not held again after Alt+Tab" grabs_are "pointer grabbed keyboard free"

# A pager or task bar asks the window manager to activate a window.
wmctrl -i -a "$otherId"
wait_for "the window manager's activation did not reach the other application" is_active "$otherId"
wait_for "the game holds the pointer or keyboard without the focus" \
    grabs_are "pointer free keyboard free"
sleep 1
running || fail "salvo ended without the focus: $(cat "$out/salvo.log")"
wmctrl -i -a "$id"
wait_for "the window manager's activation did not bring the game back" is_active "$id"
wait_for "the pointer is not held again after the activation" \
    grabs_are "pointer grabbed keyboard free"

# Alt was released in the other application: Enter alone must not switch the window mode.
xdotool key Return
sleep 0.5
[ "$(geometry)" = "${width}x$height+0+0" ] && fullscreen ||
    fail "Enter after coming back switched the window mode: Alt is still taken as held"
# Away from the game the match stood, and back it stands until P; then it goes on: its clock
# and the robots move.
shot "$out/back-1.png"
sleep 1.2
shot "$out/back-2.png"
[ "$(differing "$out/back-1.png" "$out/back-2.png")" -eq 0 ] ||
    fail "the match runs on after the focus came back, without P; the game: $(game_state)"
xdotool key p
sleep 0.3
shot "$out/back-3.png"
sleep 1.2
shot "$out/back-4.png"
[ "$(differing "$out/back-3.png" "$out/back-4.png")" -gt 0 ] ||
    fail "the match stands still after P; the game: $(game_state)"

# ---- The window manager's close request -----------------------------------------------------
wmctrl -i -c "$id"
for _ in $(seq 20); do running || break; sleep 0.1; done
running && fail "salvo still runs 2 s after the window manager's close request: $(game_state)"
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the close request ended salvo with status $status: $(cat "$out/salvo.log")"
wait_for "the pointer is still grabbed after the game" grabs_are "pointer free keyboard free"
echo "openbox: fullscreen, a decorated window and back, focus away and back, closed by the window manager"
