#!/usr/bin/env bash
# End to end: the real salvo on a virtual X server. The title shows, space starts the match
# (tiles and status bar on screen), Esc ends the program within two seconds with status 0.
# Usage: xvfb_title_and_match.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
convert=/usr/bin/convert
compare=/usr/bin/compare

# The screen is 1280 x 1024: the game's 640 x 480 is doubled to 1280 x 960, 32-row bars above
# and below. A game pixel (x, y) covers the screen pixels from (2x, 2y + 32).
screen_x() { echo $((2 * $1)); }
screen_y() { echo $((2 * $1 + 32)); }

. "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1280x1024 "$out/xvfb.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/doubled_screen.sh"

SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" >"$out/salvo.log" 2>&1 &
game=$!

# The title: the credit text "DELTA ORION" in white at (280, 40).
wait_for_title "$out/title.png" || fail "no title screen; the game: $(game_state)"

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
echo "title, match and exit as expected; screenshots in $out"
