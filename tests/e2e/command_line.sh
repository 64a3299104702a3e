#!/usr/bin/env bash
# End to end: the program's command line. --help and --version answer on stdout with status 0
# and without a display; an unknown option or argument is refused with the usage on stderr and
# status 2; --window starts the game in the 1280 x 960 window, centred, and Esc still ends it.
# Usage: command_line.sh PROGRAM VERSION OUTPUT_FOLDER
set -euo pipefail
program=$1
version=$2
out=$3
mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }

run() {  # ARGS...: runs the program without a display; sets status, stdout and stderr files
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY SALVO_NO_MESSAGE_BOX=1 "$program" "$@" \
        >"$out/stdout" 2>"$out/stderr" || status=$?
}

run --help
[ "$status" -eq 0 ] || fail "--help ended with status $status: $(cat "$out/stderr")"
[ ! -s "$out/stderr" ] || fail "--help wrote on stderr: $(cat "$out/stderr")"
head -n 1 "$out/stdout" | grep -qx 'Usage: salvo \[OPTION\]\.\.\.' ||
    fail "--help does not start with the usage: $(cat "$out/stdout")"
for option in --window --help --version; do
    grep -qE "^  $option " "$out/stdout" || fail "--help does not list $option"
done

run --version
[ "$status" -eq 0 ] || fail "--version ended with status $status: $(cat "$out/stderr")"
[ "$(cat "$out/stdout")" = "salvo $version" ] ||
    fail "--version says '$(cat "$out/stdout")', not 'salvo $version'"
[ ! -s "$out/stderr" ] || fail "--version wrote on stderr: $(cat "$out/stderr")"

# Each refused argument and the name its refusal quotes.
for case in "--bogus --bogus" "-x -x" "--window=1 --window" "extra extra"; do
    refused=${case% *}
    named=${case#* }
    run "$refused"
    [ "$status" -eq 2 ] || fail "$refused ended with status $status, not 2"
    [ ! -s "$out/stdout" ] || fail "$refused wrote on stdout: $(cat "$out/stdout")"
    head -n 1 "$out/stderr" | grep '^salvo: ' | grep -qF "'$named'" ||
        fail "$refused: the refusal does not name it: $(head -n 1 "$out/stderr")"
    grep -qx 'Usage: salvo \[OPTION\]\.\.\.' "$out/stderr" ||
        fail "$refused: no usage on stderr: $(cat "$out/stderr")"
done

# --window: the game opens in the window the mode switch shows, centred on the screen.
. "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1280x1024 "$out/xvfb.log" || fail "Xvfb did not start"
SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$program" --window >"$out/salvo.log" 2>&1 &
game=$!
geometry=none
for _ in $(seq 100); do
    id=$(xdotool search --name '^Salvo$' 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
        eval "$(xdotool getwindowgeometry --shell "$id")"
        geometry="${WIDTH}x${HEIGHT}+${X}+${Y}"
        [ "$geometry" = 1280x960+0+32 ] && break
    fi
    kill -0 "$game" 2>/dev/null || fail "salvo --window ended: $(cat "$out/salvo.log")"
    sleep 0.1
done
[ "$geometry" = 1280x960+0+32 ] || fail "salvo --window shows $geometry, not 1280x960+0+32"
sleep 1  # on the title once the pictures are loaded
quit_game 3 || fail "Esc did not end salvo --window cleanly: $(cat "$out/salvo.log")"
echo "--help, --version, refusals with status 2, --window in a 1280 x 960 window"
