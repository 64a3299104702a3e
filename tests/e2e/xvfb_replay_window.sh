#!/usr/bin/env bash
# End to end: a recorded match watched with salvo --window --replay on a virtual X server.
# Paused, and one frame on, the window shows the headless replay's frame of the pass its title
# names; the rest plays at 8 times the pace; the outcome shows over the last frame and is
# printed as salvo-headless prints it; a key closes the window with status 0. A recording cut
# short plays to where it stops and ends with status 3, as salvo-headless does.
# Usage: xvfb_replay_window.sh PROGRAM_FOLDER RECORDING OUTPUT_FOLDER
set -euo pipefail
bin=$1
recording=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
convert=/usr/bin/convert
compare=/usr/bin/compare
fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1280x1024 "$out/xvfb.log"
. "$(dirname "$0")/doubled_screen.sh"
. "$(dirname "$0")/replay_window.sh"

"$bin/salvo-headless" --assets "$bin" --replay "$recording" >"$out/headless.txt" ||
    fail "the recording does not replay headless: $(cat "$out/headless.txt")"
watch_replay "$recording" replay
cmp -s "$out/headless.txt" "$out/replay-stdout" ||
    fail "the window says '$(cat "$out/replay-stdout")', salvo-headless '$(cat "$out/headless.txt")'"
echo "the window replay showed the headless frames and said: $(cat "$out/replay-stdout")"

# A recording cut short (the first 1000 lines of the fight): watched at 8x to where it stops,
# it says so as salvo-headless does, and ends with its status, 3.
head -n 1000 "$recording" >"$out/cut.rec"
status=0
"$bin/salvo-headless" --assets "$bin" --replay "$out/cut.rec" >"$out/cut-headless.txt" 2>/dev/null ||
    status=$?
[ "$status" -eq 3 ] || fail "salvo-headless ends the cut recording with status $status"
SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" --window --replay "$out/cut.rec" \
    >"$out/cut-stdout" 2>"$out/cut-stderr" &
game=$!
play_out . "$out/cut-stdout"
cmp -s "$out/cut-headless.txt" "$out/cut-stdout" ||
    fail "for the cut recording the window says '$(cat "$out/cut-stdout")', salvo-headless '$(cat "$out/cut-headless.txt")'"
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 3 ] || fail "salvo --replay of the cut recording ended with status $status"
echo "the cut recording, in the window: $(cat "$out/cut-stdout")"
