#!/usr/bin/env bash
# Time from starting salvo to its first title frame on the screen, on a virtual X server.
# Usage: bench/xvfb_startup.sh PROGRAM_FOLDER [WIDTHxHEIGHT] [RUNS]
# Extra environment is passed to the game, e.g. SDL_RENDER_DRIVER=opengl for the renderer path.
set -euo pipefail
bin=$1
size=${2:-1024x768}
runs=${3:-10}
. "$(dirname "$0")/xvfb_common.sh"
log=$(mktemp)
trap 'xvfb_cleanup; rm -f "$log"' EXIT

times=()
for _ in $(seq "$runs"); do
    rm -f "$log"
    start=$EPOCHREALTIME
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SALVO_NO_MESSAGE_BOX=1 SALVO_FLIP_LOG=$log \
        "$bin/salvo" >/dev/null 2>&1 &
    game=$!
    sleep 2
    kill -TERM "$game"  # SDL turns it into a quit: the game unloads and writes its log
    wait "$game" || true
    game=""
    first=$(head -n 1 "$log" | awk '{print $3}')
    [ -n "$first" ] || { echo "no frame was shown" >&2; exit 1; }
    times+=("$(awk -v s="$start" -v f="$first" 'BEGIN {printf "%.0f", (f / 1e9 - s) * 1000}')")
done
printf '%s\n' "${times[@]}" | sort -n | awk -v size="$size" '
    { v[NR] = $1 }
    END { printf "screen %s: first title frame after %d ms (median of %d; fastest %d, slowest %d)\n",
                 size, v[int((NR + 1) / 2)], NR, v[1], v[NR] }'
