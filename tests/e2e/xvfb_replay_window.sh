#!/usr/bin/env bash
# End to end: a recorded match watched with salvo --window --replay on a virtual X server.
# Paused, and one frame on, the window shows the headless replay's frame of the pass its title
# names; the rest plays at 8 times the pace; the outcome shows over the last frame and is
# printed as salvo-headless prints it; a key closes the window with status 0.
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
