#!/usr/bin/env bash
# End to end: the picture on real screens and the window mode.
#  - 1280 x 1024: the title is the headless runner's title doubled pixel for pixel, between
#    32-row black bars; Alt+Enter makes a 1280 x 960 window showing the same, a second Alt+Enter
#    makes the window fullscreen again; Esc then quits with status 0.
#  - 1920 x 1080: the title is doubled, then smoothed to 1440 x 1080, between 240-column bars.
# Usage: xvfb_window_mode.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
convert=/usr/bin/convert
compare=/usr/bin/compare

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/xvfb_server.sh"

start_screen() {  # SIZE: a fresh virtual X server of that size becomes $DISPLAY
    start_xvfb "$1" "$out/xvfb.log" || fail "Xvfb $1 did not start"
}
stop_screen() { stop_xvfb; }
start_game() {
    SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" >>"$out/salvo.log" 2>&1 &
    game=$!
}
black_bars() {  # IMAGE AREA...: every area of the screenshot is pure black
    local image=$1 bar
    shift
    for bar in "$@"; do
        [ "$("$convert" "$image" -crop "$bar" -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ] ||
            fail "the bar $bar is not black"
    done
}
shot() { xwd -root -silent | "$convert" xwd:- "$1"; }
geometry() {  # WIDTHxHEIGHT+X+Y of the game window
    local id
    id=$(xdotool search --name '^Salvo$' | head -n 1)
    [ -n "$id" ] || { echo none; return; }
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}
wait_geometry() {  # EXPECTED: polls for up to three seconds
    for _ in $(seq 30); do
        [ "$(geometry)" = "$1" ] && return
        sleep 0.1
    done
    fail "the game window is $(geometry), not $1"
}
differing() {  # A B FUZZ: the number of pixels that differ by more than FUZZ
    local result
    result=$("$compare" -metric AE -fuzz "$3" "$1" "$2" null: 2>&1 || true)
    echo "${result%% *}"
}
wait_title() {  # FILE CROP: until the credit text's white shows in CROP of the screen
    for _ in $(seq 100); do
        shot "$1"
        [ "$("$convert" "$1" -crop "$2" txt:- | grep -c '#FFFFFF' || true)" -gt 20 ] && return
        kill -0 "$game" 2>/dev/null || fail "salvo ended on the title: $(cat "$out/salvo.log")"
        sleep 0.1
    done
    fail "no title screen; the game: $(game_state)"
}

# The title as the game draws it, from the headless runner.
"$bin/salvo-headless" --assets "$bin" --passes 1 --png "title:$out/title-640.png" >/dev/null
"$convert" "$out/title-640.png" -filter point -resize 200% "$out/title-2x.png"

# ---- 1280 x 1024: exact doubling, and the window mode ---------------------------------------
start_screen 1280x1024
start_game
wait_title "$out/full-1280.png" 200x32+560+112  # the credit at (280, 40), doubled, 32 rows down
[ "$(geometry)" = "1280x1024+0+0" ] || fail "the fullscreen window is $(geometry)"
"$convert" "$out/full-1280.png" -crop 1280x960+0+32 +repage "$out/full-1280-picture.png"
[ "$(differing "$out/full-1280-picture.png" "$out/title-2x.png" 0)" -eq 0 ] ||
    fail "the title is not the game's picture doubled"
black_bars "$out/full-1280.png" 1280x32+0+0 1280x32+0+992

xdotool key alt+Return
wait_geometry 1280x960+0+32  # centred on the screen
sleep 0.3
shot "$out/window-1280.png"
"$convert" "$out/window-1280.png" -crop 1280x960+0+32 +repage "$out/window-1280-picture.png"
[ "$(differing "$out/window-1280-picture.png" "$out/title-2x.png" 0)" -eq 0 ] ||
    fail "the window does not show the game's picture doubled"

xdotool key alt+Return
wait_geometry 1280x1024+0+0
sleep 0.3
shot "$out/full-again-1280.png"
[ "$(differing "$out/full-again-1280.png" "$out/full-1280.png" 0)" -eq 0 ] ||
    fail "fullscreen again does not look as before"
quit_game 3 || fail "Esc did not end the game cleanly; its output: $(cat "$out/salvo.log")"
stop_screen

# ---- 1920 x 1080: 2.25 times, each game pixel as wide as the next ---------------------------
start_screen 1920x1080
start_game
wait_title "$out/full-1920.png" 230x36+870+90  # (280, 40) times 2.25, 240 columns right
quit_game 3 || fail "Esc did not end the game cleanly; its output: $(cat "$out/salvo.log")"
stop_screen
"$convert" "$out/title-2x.png" -filter Triangle -resize '1440x1080!' "$out/title-2.25x.png"
"$convert" "$out/full-1920.png" -crop 1440x1080+240+0 +repage "$out/full-1920-picture.png"
# Nearest to 2x, then linear: equal but for the rounding of eight-bit weights.
[ "$(differing "$out/full-1920-picture.png" "$out/title-2.25x.png" 1.5%)" -lt 20 ] ||
    fail "the 1920 x 1080 title is not doubled and then smoothed"
black_bars "$out/full-1920.png" 240x1080+0+0 240x1080+1680+0
echo "pictures exact at 1280 x 1024 and smooth at 1920 x 1080; window mode back and forth"
