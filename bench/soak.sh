#!/usr/bin/env bash
# Soak: whole headless matches of random play, one per seed, normally under AddressSanitizer
# and UndefinedBehaviorSanitizer. Each must exit 0 with no sanitizer report, end at 10:01, and
# keep its memory flat from the first game minute to the last.
# Usage: bench/soak.sh BIN_DIR ASSET_DIR WORKDIR SEED...
#   BIN_DIR holds salvo-headless and salvo-random-script (e.g. build-asan/bin),
#   ASSET_DIR the program folder with the pictures, sounds and map (e.g. build/bin).
#   bench/soak.sh build-asan/bin build/bin /tmp/soak 1 2 3 4 5 6 7 8 9 10
# Prints one line per match: seed, result, wall time, RSS per game minute and its slope.
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: $0 BIN_DIR ASSET_DIR WORKDIR SEED..." >&2; exit 2; }
bin=$1 assets=$2 work=$3
shift 3
mkdir -p "$work"

# Memory may grow at most this much per game minute, fitted over minutes 1 to 10: 5 MB over a
# match, clear of the noise of the sanitizers' allocator (about 100 KiB/min either way).
max_slope_kib=${SOAK_MAX_SLOPE_KIB:-512}
: "${ASAN_OPTIONS:=detect_leaks=1}"
: "${UBSAN_OPTIONS:=halt_on_error=1:print_stacktrace=1}"
# AddressSanitizer holds freed memory back until its quarantine is full, 256 MB by default.
# The game frees about 4 MB a game minute, so even a 16 MB quarantine fills for four minutes
# and looks like growth. 2 MB is full within the first minute and still catches a use of
# memory freed up to half a minute of play before.
case "$ASAN_OPTIONS" in *quarantine_size_mb*) ;; *) ASAN_OPTIONS+=":quarantine_size_mb=2" ;; esac
export ASAN_OPTIONS UBSAN_OPTIONS

# 16 ms a pass: 3,750 passes a game minute, traced ten times a minute.
readonly trace_every=375 lines_per_minute=10

soak_one() {
    local seed=$1 base="$work/seed$1"
    # Called in a list with ||, so errexit is off here: every step checks for itself.
    "$bin/salvo-random-script" "$seed" >"$base.script" || return 1
    rm -f "$base.trace" "$base.samples"
    local start=$SECONDS
    "$bin/salvo-headless" --assets "$assets" --seed "$seed" --script "$base.script" \
        --state "$base.state.json" --trace "$base.trace" --trace-every "$trace_every" \
        2>"$base.err" &
    local pid=$!
    # RSS with the game minute reached, from the trace lines written so far (written in
    # blocks of a few lines, so a sample may count a few seconds of play late).
    while kill -0 "$pid" 2>/dev/null; do
        local rss lines
        rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        lines=$( (wc -l <"$base.trace") 2>/dev/null || echo 0)
        [ -n "$rss" ] && echo "$((lines / lines_per_minute)) $rss" >>"$base.samples"
        sleep 0.5
    done
    local rc=0
    wait "$pid" || rc=$?
    local seconds=$((SECONDS - start))

    local faults=()
    [ "$rc" -eq 0 ] || faults+=("exit status $rc")
    if grep -qE 'Sanitizer|runtime error' "$base.err"; then faults+=("sanitizer report"); fi
    if ! grep -qE '"clockMinutes": 10(\.0)?,' "$base.state.json" 2>/dev/null ||
        ! grep -qE '"clockSeconds": 1(\.0)?,' "$base.state.json" ||
        ! grep -qE '"running": false' "$base.state.json"; then
        faults+=("the match did not end at 10:01")
    fi
    # The largest RSS of each game minute from 1 to 10, and the least-squares slope through them.
    local memory
    memory=$(awk -v max="$max_slope_kib" '
        $1 >= 1 && $1 <= 10 { if (!($1 in top) || $2 > top[$1]) top[$1] = $2 }
        END {
            n = 0
            for (m = 1; m <= 10; ++m) if (m in top) { ++n; sx += m; sy += top[m]; sxx += m * m; sxy += m * top[m]; list = list sprintf(" %.1f", top[m] / 1024) }
            if (n < 5) { print "FAULT only " n " minutes measured"; exit }
            slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
            printf "%s RSS MiB by minute 1-10:%s; slope %+.0f KiB/min (limit %d)\n", (slope > max ? "FAULT" : "ok"), list, slope, max
        }' "$base.samples")
    case "$memory" in FAULT*) faults+=("memory not flat") ;; esac

    local verdict=PASS
    if [ ${#faults[@]} -ne 0 ]; then
        verdict=$(printf '%s, ' "${faults[@]}")
        verdict="FAIL (${verdict%, })"
    fi
    echo "seed $seed: $verdict, ${seconds} s; ${memory#* }"
    if [ ${#faults[@]} -ne 0 ]; then
        tail -n 20 "$base.err" >&2
        return 1
    fi
}

failed=0
for seed in "$@"; do
    soak_one "$seed" || failed=$((failed + 1))
done
echo "soak: $(($# - failed)) of $# matches passed"
[ "$failed" -eq 0 ]
