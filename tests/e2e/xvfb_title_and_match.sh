#!/usr/bin/env bash
# End to end: the real salvo on a virtual X server, recording. The title shows; left clicks, a
# double click, a long press, a right click, a press dragged across it and one where the
# minimap will be change nothing (a player clicking into the window to focus it keeps the
# game); space starts the match (tiles and status bar on screen), Esc ends
# the program within two seconds with status 0, and the recording (the start of the match in
# it, the clicks on the title not) replays headless with every digest equal.
# Usage: xvfb_title_and_match.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
rm -f "$out/match.rec" "$out/match.rec.out" "$out/match.rec.err"
compare=/usr/bin/compare
recording=$out/match.rec

# The screen is 1280 x 1024: the game's 640 x 480 is doubled to 1280 x 960, 32-row bars above
# and below. A game pixel (x, y) covers the screen pixels from (2x, 2y + 32).
screen_x() { echo $((2 * $1)); }
screen_y() { echo $((2 * $1 + 32)); }
point() { xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")"; }

. "$(dirname "$0")/recorded_match.sh"
start_xvfb 1280x1024 "$out/xvfb.log"

SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" --record "$recording" \
    >"$out/salvo.log" 2>&1 &
game=$!

# The title: the credit text "DELTA ORION" in white at (280, 40).
wait_for_title "$out/title.png" || fail "no title screen; the game: $(game_state)"

# Clicks on the title, where robot 0 will stand and elsewhere; a double click; a press held.
point 180 180
xdotool click 1
point 400 300
xdotool click 1
point 300 200
xdotool click --repeat 2 --delay 80 1
point 500 100
xdotool mousedown 1
sleep 0.5
xdotool mouseup 1
point 300 200
xdotool click 3
point 100 100
xdotool mousedown 1
point 200 200
point 300 300
sleep 0.2
xdotool mouseup 1
point 40 420
xdotool click 1
sleep 0.5
kill -0 "$game" 2>/dev/null || fail "a click on the title ended the game: $(cat "$out/salvo.log")"
wait_for_title "$out/title-clicked.png" || fail "the title is gone after the clicks: $(game_state)"

xdotool key space
sleep 1.5
shot "$out/match.png"
# The status bar picture fills the bottom 115 rows: compare it with barra.bmp, doubled. Its
# transparent message window (x 222..478, y 397..418) shows the ground and is left out, and
# so is the minimap drawn over the bar (x 10..88, y 390..467, its view frame included).
window="rectangle 444,64 957,107"
minimap="rectangle 20,50 177,205"
"$convert" "$bin/barra.bmp" -scale 200% -fill black -draw "$window" -draw "$minimap" \
    "$out/bar-expected.png"
"$convert" "$out/match.png" -crop "1280x230+0+$(screen_y 365)" +repage \
    -fill black -draw "$window" -draw "$minimap" "$out/bar-shown.png"
differing=$("$compare" -metric AE -fuzz 2% "$out/bar-expected.png" "$out/bar-shown.png" null: 2>&1 || true)
[ "${differing%% *}" -lt 15000 ] || fail "the status bar is not on screen ($differing pixels differ)"
# The playfield shows the ground tiles, not the title picture.
"$convert" "$out/title.png" -crop 1280x730+0+32 +repage "$out/title-field.png"
"$convert" "$out/match.png" -crop 1280x730+0+32 +repage "$out/match-field.png"
changed=$("$compare" -metric AE -fuzz 2% "$out/title-field.png" "$out/match-field.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 300000 ] || fail "the playfield did not change after space ($changed)"

quit_game 2 || fail "Esc did not end the game cleanly; its output: $(cat "$out/salvo.log")"

# The recording keeps what the player's actions did, not the clicks: on the title they did
# nothing, and space started the match; the game played on as it did.
grep -qx 'title start' "$recording" || fail "no start of the match on the title in the recording"
! grep -q '^title \(down\|up\|move\|click\)' "$recording" || fail "clicks in the recording"
replays "$recording" 0 "$(matched_line "$recording")"
echo "title (clicked 8 times), match and exit as expected; $(cat "$recording.out");" \
    "screenshots in $out"
