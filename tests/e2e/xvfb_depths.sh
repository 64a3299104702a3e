#!/usr/bin/env bash
# End to end: the real salvo on screens of unusual depths. On a 16-bit screen the window's
# pixels take the picture; on a 30-bit one (deep colour), whose pixels SDL cannot hand out,
# SDL's renderer does; both show the title. On an 8-bit screen (a palette of 256 colours),
# which neither can draw, the game refuses with status 1, naming the depth.
# Usage: xvfb_depths.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
convert=/usr/bin/convert
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/xvfb_server.sh"

# Starts a virtual X server of 640 x 480 pixels DEPTH bits deep (start_xvfb's are 24 bits).
start_deep_xvfb() {  # DEPTH
    rm -f "$out/number"
    Xvfb -displayfd 3 -screen 0 "640x480x$1" -nolisten tcp -noreset 3>"$out/number" \
        >>"$out/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$out/number" ] && break; sleep 0.1; done
    [ -s "$out/number" ] || fail "Xvfb $1 bits did not start: $(tail -n 3 "$out/xvfb.log")"
    export DISPLAY=:$(tr -dc '0-9' <"$out/number")
}

for depth in 16 30; do
    start_deep_xvfb "$depth"
    SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" >"$out/salvo-$depth.log" 2>&1 &
    game=$!
    shown=0
    for _ in $(seq 100); do
        xwd -root -silent | "$convert" xwd:- -depth 8 "$out/title-$depth.png"
        # The credit text in white at (280, 40); the screen shows the game pixel for pixel.
        shown=$("$convert" "$out/title-$depth.png" -crop 100x16+280+40 -threshold 95% \
            -format '%[fx:int(mean * w * h)]' info:)
        [ "$shown" -gt 20 ] && break
        kill -0 "$game" 2>/dev/null || fail "$depth bits: salvo ended: $(cat "$out/salvo-$depth.log")"
        sleep 0.1
    done
    [ "$shown" -gt 20 ] || fail "$depth bits: no title after 10 s: $(cat "$out/salvo-$depth.log")"
    quit_game 3 || fail "$depth bits: $(cat "$out/salvo-$depth.log")"
    stop_xvfb
    echo "$depth bits: the title shows ($shown white pixels of its credit)"
done

start_deep_xvfb 8
status=0
SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 timeout 20 "$bin/salvo" >"$out/salvo-8.log" 2>&1 ||
    status=$?
stop_xvfb
[ "$status" -eq 1 ] || fail "8 bits: status $status: $(cat "$out/salvo-8.log")"
grep -q "^Salvo: cannot show the game on this display: its pixels are 8 bits deep (256 colours)" \
    "$out/salvo-8.log" || fail "8 bits: $(cat "$out/salvo-8.log")"
echo "8 bits: $(grep 'cannot show' "$out/salvo-8.log" | cut -c1-120)..."
