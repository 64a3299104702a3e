#!/usr/bin/env bash
# End to end: the fatal message box never outlives its game and fits its screen. The real
# salvo in a program folder with a damaged picture, deep in folders with long names: on a
# 640 x 480 screen the box shows, wrapped, inside the screen with its OK button, and SIGTERM
# or SIGINT end the game at once with status 1 while it waits. On a screen too small for it
# and on an 8-bit one there is no box: the message on stderr says it all, and the game ends.
# Usage: xvfb_fatal_box.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
convert=/usr/bin/convert
fail() { echo "FAIL: $*" >&2; exit 1; }
set -m  # background games get SIGINT as a terminal's Ctrl+C would give it

# The program folder, 24 folders of 27 characters deep: the message is some 700 characters.
folder=$out/$(printf 'a-folder-with-a-long-name-%02d/' $(seq 1 24))program
mkdir -p "$folder"
cp "$bin/salvo" "$folder/"
find "$bin" -maxdepth 1 -type f \( -name '*.bmp' -o -name 'map1.txt' \) -exec cp {} "$folder/" \;
cp -r "$bin/Audio" "$folder/"
# Bytes 22 to 25 of a bitmap hold its height: 12451955 = 0x00BE0073.
printf '\x73\x00\xbe\x00' | dd of="$folder/barra.bmp" bs=1 seek=22 conv=notrunc status=none

. "$(dirname "$0")/xvfb_server.sh"

# The game's box: its geometry "W H X Y", or nothing while there is none.
box() {
    xwininfo -root -tree 2>/dev/null |
        sed -n 's/^ *0x[0-9a-f]* "Salvo": ([^)]*) *\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\).*/\1 \2 \3 \4/p' |
        head -n 1
}

start_xvfb 640x480 "$out/xvfb.log"
for signal in TERM INT; do
    SDL_AUDIODRIVER=dummy "$folder/salvo" >"$out/$signal.log" 2>&1 &
    game=$!
    geometry=""
    for _ in $(seq 100); do
        # The game window is gone once the message is out; the box comes after it.
        grep -q '^Salvo: cannot read' "$out/$signal.log" && geometry=$(box)
        [ -n "$geometry" ] && break
        kill -0 "$game" 2>/dev/null || fail "salvo ended without its box: $(cat "$out/$signal.log")"
        sleep 0.1
    done
    [ -n "$geometry" ] || fail "no message box after 10 s: $(cat "$out/$signal.log")"
    sleep 0.5  # drawn
    read -r w h x y <<<"$geometry"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 640 ] && [ $((y + h)) -le 480 ] ||
        fail "the box ${w}x$h+$x+$y leaves the 640 x 480 screen"
    # The OK button: lighter than the box (RGB 56, 54, 53), in the box's lowest quarter, below
    # the text; some 90 x 45 pixels.
    xwd -root -silent | "$convert" xwd:- "$out/box-$signal.png"
    light=$("$convert" "$out/box-$signal.png" -crop "${w}x$((h / 4))+$x+$((y + h * 3 / 4))" \
        -threshold 30% -format '%[fx:int(mean * w * h)]' info:)
    [ "$light" -gt 2000 ] || fail "no OK button in the lower part of the box ($light light pixels)"
    kill -"$signal" "$game"
    for _ in $(seq 20); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game" 2>/dev/null && fail "salvo still shows its box 2 s after SIG$signal"
    status=0
    wait "$game" || status=$?
    game=""
    [ "$status" -eq 1 ] || fail "SIG$signal: status $status, not 1"
    grep -q "^Salvo: cannot read the picture $folder/barra.bmp: it claims 640 x 12451955 pixels" \
        "$out/$signal.log" || fail "SIG$signal: the message: $(cat "$out/$signal.log")"
    echo "SIG$signal ended the game with its ${w}x$h box on the screen"
done
stop_xvfb

# Where the box would not fit or not show its colours, the message on stderr is all.
for screen in 320x240x24 640x480x8; do
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$out/number" \
        >>"$out/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$out/number" ] && break; sleep 0.1; done
    status=0
    DISPLAY=:$(tr -dc '0-9' <"$out/number") SDL_AUDIODRIVER=dummy timeout 20 "$folder/salvo" \
        >"$out/$screen.log" 2>&1 || status=$?
    stop_xvfb
    rm -f "$out/number"
    [ "$status" -eq 1 ] || fail "$screen: status $status: $(cat "$out/$screen.log")"
    size=${screen%x*}
    grep -q "^Salvo: no message box on this ${size/x/ x } screen of ${screen##*x} bits a pixel$" \
        "$out/$screen.log" || fail "$screen: $(cat "$out/$screen.log")"
    echo "$screen: $(tail -n 1 "$out/$screen.log")"
done
rm -rf "$out"/a-folder-with-a-long-name-01
