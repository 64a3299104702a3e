#!/usr/bin/env bash
# The cost of playing: processor share of salvo (and of the X server) at 60 passes per second,
# its private memory, and the spacing of its flips, on a virtual X server of the given size.
# SCENE is "still" (the camera rests while the robots go about their errands: only the rows
# that change are enlarged and sent) or "scroll" (the pointer sits at the left and right edge in
# turn, so the camera sweeps the world and every row changes on every pass: the worst case).
# Usage: bench/xvfb_play.sh PROGRAM_FOLDER [WIDTHxHEIGHT] [SECONDS] [still|scroll]
# Extra environment is passed to the game, e.g. SDL_RENDER_DRIVER=opengl for the renderer path.
set -euo pipefail
bin=$1
size=${2:-1024x768}
seconds=${3:-20}
scene=${4:-still}
. "$(dirname "$0")/xvfb_common.sh"
log=$(mktemp)
trap 'xvfb_cleanup; rm -f "$log"' EXIT

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SALVO_NO_MESSAGE_BOX=1 SALVO_FLIP_LOG=$log \
    "$bin/salvo" >/dev/null 2>&1 &
game=$!
sleep 2
xdotool key space
sleep 3  # settle into play
sweeper=""
if [ "$scene" = scroll ]; then
    width=${size%x*}
    # 0.6 s at an edge carries the camera across the world (50 pixels a pass).
    (while true; do
        xdotool mousemove "$((width - 1))" 300; sleep 0.6
        xdotool mousemove 0 300; sleep 0.6
    done) &
    sweeper=$!
fi

# The sound mixer's thread (music synthesis and effects), counted apart as well.
audio_ticks() {
    local sum=0 task
    for task in /proc/"$game"/task/*; do
        case "$(cat "$task/comm")" in SDLAudio*) sum=$((sum + $(cpu_ticks "$game/task/${task##*/}"))) ;; esac
    done
    echo "$sum"
}
hz=$(getconf CLK_TCK)
g0=$(cpu_ticks "$game"); x0=$(cpu_ticks "$xvfb"); a0=$(audio_ticks); t0=$(date +%s.%N)
sleep "$seconds"
g1=$(cpu_ticks "$game"); x1=$(cpu_ticks "$xvfb"); a1=$(audio_ticks); t1=$(date +%s.%N)
# Private memory: the heap and anonymous mappings, without shared libraries or shared memory.
anon=$(awk '/^Anonymous:/ {print $2}' "/proc/$game/smaps_rollup")
rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$game/status")

[ -n "$sweeper" ] && kill "$sweeper"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
wait "$game" || true
game=""

awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v a="$((a1 - a0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
    -v anon="$anon" -v rss="$rss" -v size="$size" -v scene="$scene" '
    { released[NR] = $1; shown[NR] = $2 }
    function intervals(t, what,    i, n, d, sum, near, worst) {
        # The play only: without the first and last second (the title, Esc).
        n = 0; sum = 0; near = 0; worst = 0
        for (i = 62; i < NR - 60; i++) {
            d = (t[i] - t[i - 1]) / 1e6; n++; sum += d
            if (d > 16.6667 - 1 && d < 16.6667 + 1) near++
            if (d > worst) worst = d
        }
        if (n > 0)
            printf "flips %s: %d intervals, mean %.3f ms, %.2f%% within 1 ms of 16.667 ms, longest %.2f ms\n",
                   what, n, sum / n, 100 * near / n, worst
        return n > 0 ? sum / n : 0
    }
    END {
        el = t1 - t0
        printf "screen %s, %s: salvo %.1f%% of a core (sound thread %.1f%%), X server %.1f%%; private memory %.1f MB (resident %.1f MB)\n",
               size, scene, 100 * g / hz / el, 100 * a / hz / el, 100 * x / hz / el, anon / 1024, rss / 1024
        mean = intervals(released, "released by the pacer")
        intervals(shown, "taken by the X server")
        # The processor time of one displayed frame, all threads: the share times the interval.
        if (mean > 0) printf "per displayed frame: %.3f ms of processor\n", g / hz / el * mean
    }' "$log" | tee "$log.figures"

# The same as a ratio to one plain copy of a 640 x 480 x 32-bit frame measured just now.
if [ -x "$bin/salvo_bench" ]; then
    copy_ns=$("$bin/salvo_bench" --benchmark_filter='^BM_FrameCopy$' 2>/dev/null |
        awk '/^BM_FrameCopy/ {print $4}')
    awk -v copy="$copy_ns" '/^per displayed frame/ && copy > 0 {
        printf "per displayed frame: %.1f frame copies (one copy %.1f us)\n", $4 * 1e6 / copy, copy / 1000 }' \
        "$log.figures"
fi
rm -f "$log.figures"

# The machine's own punctuality just now: the pacer alone, without the game or an X server.
# The game's flips cannot do better; on a busy virtual machine neither reaches 100%.
if [ -x "$bin/salvo_bench" ]; then
    "$bin/salvo_bench" --benchmark_filter=BM_PacerWakeUps 2>/dev/null | awk '
        /BM_PacerWakeUps/ {
            for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
            printf "the pacer alone (600 frames, no game): %.2f%% within 1 ms of 16.667 ms, longest %.2f ms\n",
                   v["within_1ms_pct"], v["longest_ms"]
        }'
fi
