#!/usr/bin/env bash
# End to end: cmake --install into a fresh prefix gives one program folder with the data, a
# launcher that starts the game from anywhere, a desktop entry and the icon; the installed game
# reads its pictures from its own folder.
# Usage: install_and_launch.sh BUILD_FOLDER OUTPUT_FOLDER
set -euo pipefail
build=$1
out=$2
mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }

# A prefix with a space and a dollar: the desktop entry must quote what it runs.
root=$(mktemp -d)
prefix="$root/games for \$USER"
. "$(dirname "$0")/xvfb_server.sh"
cleanup() {
    xvfb_cleanup
    rm -rf "$root"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >"$out/install.log"
folder="$prefix/lib/salvo"
for f in salvo map1.txt robot1.bmp Slogo.bmp Audio/gun1.wav Audio/Music.mid; do
    [ -f "$folder/$f" ] || fail "$folder/$f is not installed"
done
[ -x "$prefix/bin/salvo" ] || fail "no launcher $prefix/bin/salvo"
icon="$prefix/share/icons/hicolor/128x128/apps/salvo.png"
[ "$(/usr/bin/identify -format '%wx%h %[channels]' "$icon")" = "128x128 srgba" ] ||
    fail "the icon is not a 128 x 128 picture with transparency"
entry="$prefix/share/applications/example.salvo.Salvo.desktop"
grep -qx 'Exec="'"$root"'/games for \\\\$USER/bin/salvo"' "$entry" ||
    fail "the desktop entry does not run the launcher: $(grep Exec "$entry")"
grep -qx "Icon=$icon" "$entry" || fail "the desktop entry does not name the icon"

# The launcher starts the game, from another folder, and Esc on the title ends it.
start_xvfb 1024x768 "$out/xvfb.log"
(cd / && SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 exec "$prefix/bin/salvo") \
    >"$out/salvo.log" 2>&1 &
game=$!
for _ in $(seq 100); do
    xdotool search --name '^Salvo$' >/dev/null 2>&1 && break
    kill -0 "$game" 2>/dev/null || fail "the installed game ended: $(cat "$out/salvo.log")"
    sleep 0.1
done
sleep 1  # the title is up once the pictures are loaded
kill -0 "$game" 2>/dev/null || fail "the installed game ended: $(cat "$out/salvo.log")"
xdotool key Escape
for _ in $(seq 30); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the installed game ended with status $status: $(cat "$out/salvo.log")"

# Without one of its pictures the installed game stops and names the file in its own folder.
rm "$folder/tile2.bmp"
status=0
(cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 \
    "$prefix/bin/salvo") >"$out/missing.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the game started without tile2.bmp"
grep -qF "$folder/tile2.bmp" "$out/missing.log" ||
    fail "the message does not name the installed picture: $(cat "$out/missing.log")"
echo "installed into $prefix: launcher, data beside the program, desktop entry and icon"
