#!/usr/bin/env bash
# End to end: the player commands through the real salvo on a virtual X server, with the mouse
# as a player would use it. A click selects robot 0 (its box shows); a right click sends it
# away (it walks there, the box with it) and again across the screen; the pointer on the last column
# but one does not scroll, on the last column it scrolls, but not while a button is held; a
# press on the minimap moves the view there and dragging moves it on. A drag with Shift held
# selects the robots in its band.
# Usage: xvfb_command.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png
convert=/usr/bin/convert

# The screen is 1280 x 1024: the game's 640 x 480 is doubled to 1280 x 960 between 32-row
# bars. Game pixel (x, y) covers the screen pixels from (2x, 2y + 32).
point() { echo "$((2 * $1)) $((2 * $2 + 32))"; }
readonly line_colour="#60F070"  # Vline.bmp: selection boxes, health-bar frames, the band
readonly frame_colour="#ECF4EC" # smscreen.bmp's outline: the view frame on the minimap

. "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1280x1024 "$out/xvfb.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
alive() { kill -0 "$game" 2>/dev/null || fail "salvo ended: $(cat "$out/salvo.log")"; }

# shot NAME: the screen in game pixels (the doubled picture sampled back) as NAME.png.
shot() {
    alive
    xwd -root -silent | "$convert" xwd:- -crop 1280x960+0+32 +repage -sample 50% "$out/$1.png"
}
# pixels NAME WxH+X+Y: the game pixels of that rectangle, one "x y #RRGGBB" a line.
pixels() {
    "$convert" "$out/$1.png" -crop "$2" txt:- |
        awk 'NR > 1 { split($1, p, /[,:]/); print p[1], p[2], $3 }'
}
# count NAME WxH+X+Y COLOUR: pixels of that colour in the rectangle.
count() { pixels "$1" "$2" | awk -v c="$3" '$3 == c { k++ } END { print k + 0 }'; }
# box_left NAME: the leftmost playfield column in which 60 pixels or more have the line
# colour: the left side of a selection box (health-bar frames are 5 pixels high). -1 if none.
box_left() {
    "$convert" "$out/$1.png" -crop 640x365+0+0 +repage -fill black +opaque "$line_colour" \
        -fill white -opaque "$line_colour" -colorspace gray -scale '640x1!' -depth 8 txt:- |
        awk 'NR > 1 { split($1, p, /[,:]/); v = $2; gsub(/[()]/, "", v); split(v, g, ",")
                      if (g[1] + 0 >= 40) { print p[1]; found = 1; exit } }
             END { if (!found) print -1 }'
}
# view_frame_at NAME X Y: the top row of the minimap's view frame lies at (X, Y); robot dots
# and base marks may cover a few of its 20 pixels.
view_frame_at() { [ "$(count "$1" "20x1+$2+$3" "$frame_colour")" -ge 15 ]; }
# cursor_on_last_column NAME: the cursor, trimmed to its dark left outline, stands on x = 639.
cursor_on_last_column() { [ "$(count "$1" 1x16+639+300 "#0E0E10")" -ge 14 ]; }
# ack_pixels NAME: pixels of the bitmap font's orange (full red) in the bar's message window.
ack_pixels() { pixels "$1" 257x22+222+397 | awk '$3 ~ /^#FF/ { k++ } END { print k + 0 }'; }
# until_seen NAME CONDITION...: takes shots NAME until the condition holds on the latest,
# for up to a minute: a loaded machine may run the game slowly, never wrongly.
until_seen() {
    local name=$1
    shift
    for _ in $(seq 120); do
        shot "$name"
        "$@" "$name" && return 0
        sleep 0.25
    done
    return 1
}
# box_sides NAME: every playfield column holding such a line, in one line.
box_sides() {
    "$convert" "$out/$1.png" -crop 640x365+0+0 +repage -fill black +opaque "$line_colour" \
        -fill white -opaque "$line_colour" -colorspace gray -scale '640x1!' -depth 8 txt:- |
        awk 'NR > 1 { split($1, p, /[,:]/); v = $2; gsub(/[()]/, "", v); split(v, g, ",")
                      if (g[1] + 0 >= 40) printf "%s%s", (n++ ? " " : ""), p[1] }
             END { print "" }'
}
box_within() { local x; x=$(box_left "$3"); [ "$x" -ge "$1" ] && [ "$x" -le "$2" ]; }
frame_at() { view_frame_at "$3" "$1" "$2"; }
boxes_are() { [ "$(box_sides "$2")" = "$1" ]; }
# band_from_120_220_to_430_330 NAME: the band's top and left lines are on screen.
band_from_120_220_to_430_330() {
    [ "$(count "$1" 310x1+120+220 "$line_colour")" -ge 300 ] &&
        [ "$(count "$1" 1x111+120+220 "$line_colour")" -ge 105 ]
}
move() { xdotool mousemove $(point "$1" "$2"); }

SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" >"$out/salvo.log" 2>&1 &
game=$!
for _ in $(seq 100); do  # the title is up once the window takes keys
    sleep 0.1
    alive
    xdotool search --name Salvo >/dev/null 2>&1 && break
done
sleep 1
xdotool key space
sleep 1

# Robot 0 stands at (180, 180), a twin-gun robot: its box's left side is 37 pixels left.
move 180 150
xdotool click 1
until_seen selected box_within 143 143 || fail "no selection box around robot 0"

# Sent to (100, 120), up and to the left, where nothing stands in its way: the box goes with it.
move 100 120
xdotool click 3
for k in 1 2 3 4; do  # the answer shows for 25 frames: look at it while it is there
    shot "ack-$k"
done
until_seen arrived box_within 53 73 || fail "robot 0 did not arrive at its order point"
acknowledged=0
for k in 1 2 3 4; do
    [ "$(ack_pixels "ack-$k")" -gt 100 ] && acknowledged=$((acknowledged + 1))
done
echo "acknowledgement seen in $acknowledged of 4 screenshots taken right after the order"
[ "$(ack_pixels arrived)" -eq 0 ] || fail "the acknowledgement is still on screen"

# Ordered again, across the screen to (520, 100): seen on its way unless the machine is too
# busy to show a frame in time, then there.
move 520 100
xdotool click 3
until_seen walking box_within 90 460 || echo "note: robot 0 was not caught on its way"
until_seen reordered box_within 474 494 || fail "robot 0 did not go to its second point"

# Shift held at the press: a band from (120, 220) to (430, 330) catches robot 1 (a twin-gun
# robot at (280, 280)) and robot 5 (a heavy-gun robot at (380, 280)), and both get boxes.
move 120 220
xdotool keydown shift
xdotool mousedown 1
move 430 330
until_seen band band_from_120_220_to_430_330 || fail "no band while dragging with Shift"
xdotool mouseup 1
xdotool keyup shift
until_seen group boxes_are "243 317 344 416" || fail "the band did not select robots 1 and 5"

# The edges: the last column but one does not scroll, nor the last with a button held.
move 638 300
until_seen edge-638 frame_at 10 390 || fail "the view moved at x = 638"
xdotool mousedown 1
move 639 300
until_seen held-at-edge cursor_on_last_column || fail "the cursor never reached x = 639"
sleep 0.5
shot held-at-edge
view_frame_at held-at-edge 10 390 || fail "the view scrolled while the button was held"
xdotool mouseup 1
until_seen scrolled frame_at 69 390 || fail "the view did not scroll to the world's right end"
move 320 240

# The minimap: a press puts the view's corner under the pointer, a drag moves it on.
move 30 410
xdotool mousedown 1
until_seen minimap-press frame_at 29 409 || fail "the view did not jump to the pressed point"
move 70 440
until_seen minimap-drag frame_at 50 440 || fail "the view did not follow the drag"
xdotool mouseup 1
move 320 240

quit_game 2 || fail "Esc did not end the game cleanly; its output: $(cat "$out/salvo.log")"
echo "selection, orders, edge scrolling and the minimap as expected; screenshots in $out"
