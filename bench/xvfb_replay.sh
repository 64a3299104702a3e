#!/usr/bin/env bash
# Whether a recorded match watched in the window keeps its pace: salvo --window --replay at
# SPEED times the recorded pace (8 by default), from its first frame to its outcome, against
# the recorded time divided by SPEED; the processor time it took, and per pass of the match
# as a ratio to one plain copy of a 640 x 480 x 32-bit frame measured just now.
# Usage: bench/xvfb_replay.sh PROGRAM_FOLDER RECORDING [SPEED] [WIDTHxHEIGHT]
set -euo pipefail
bin=$1
recording=$2
speed=${3:-8}
size=${4:-1280x1024}
. "$(dirname "$0")/xvfb_common.sh"
out=$(mktemp)
trap 'xvfb_cleanup; rm -f "$out"' EXIT

hz=$(getconf CLK_TCK)
t0=$(date +%s%N)
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SALVO_NO_MESSAGE_BOX=1 \
    "$bin/salvo" --window --replay "$recording" >"$out" 2>/dev/null &
game=$!
for _ in $(seq 100); do xdotool search --name '^Salvo' >/dev/null 2>&1 && break; sleep 0.05; done
t1=$(date +%s%N)
xdotool key "$speed"
for _ in $(seq 6000); do [ -s "$out" ] && break; sleep 0.02; done
t2=$(date +%s%N)
ticks=$(cpu_ticks "$game")
xdotool key space
wait "$game" || true
game=""

# The recorded time: from the first clock reading to the last.
recorded=$(awk '$2 == "clock" { for (i = 3; i <= NF; i++) { n = $i; sub(/x.*/, "", n);
                                  if (first == "") first = n; last = n } }
                END { print last - first }' "$recording")
passes=$(sed -n 's/^replay matched: \([0-9]*\) passes.*/\1/p' "$out")
awk -v took=$(((t2 - t1) / 1000000)) -v start=$(((t1 - t0) / 1000000)) -v rec="$recording" \
    -v recorded="$recorded" -v speed="$speed" -v ticks="$ticks" -v hz="$hz" -v said="$(cat "$out")" 'BEGIN {
    due = recorded / speed
    printf "%s at %dx: %d ms of recorded time in %d ms (due %d ms, %.2f of it), window after %d ms\n",
           rec, speed, recorded, took, due, took / due, start
    printf "processor: %.2f s, %.1f%% of a core; %s\n", ticks / hz, 100 * ticks / hz / ((took + start) / 1000), said
}'
if [ -x "$bin/salvo_bench" ] && [ -n "$passes" ]; then
    copy_ns=$("$bin/salvo_bench" --benchmark_filter='^BM_FrameCopy$' 2>/dev/null |
        awk '/^BM_FrameCopy/ {print $4}')
    awk -v ticks="$ticks" -v hz="$hz" -v passes="$passes" -v copy="$copy_ns" 'BEGIN {
        per = ticks / hz * 1e9 / passes
        printf "per pass, all included: %.3f ms of processor, %.1f frame copies (one copy %.1f us)\n",
               per / 1e6, per / copy, copy / 1000 }'
fi
