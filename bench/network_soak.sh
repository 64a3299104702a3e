#!/usr/bin/env bash
# Soak for desyncs: network matches of random play, one after another for a time, each between
# two builds of the game (normally the sanitizer build and the Release build) through one
# salvo-server on 127.0.0.1. Each match must end with both games' ends agreed (the server
# compares their digests every 60 passes and at the end) and the server's recording must end
# with its "end" line. The builds take turns hosting.
# Usage: bench/network_soak.sh BIN_A BIN_B ASSET_DIR WORKDIR SECONDS [MATCH_SECONDS]
#   BIN_A, BIN_B hold network_bot (and BIN_A salvo-server): e.g. build-asan/bin build/bin.
#   bench/network_soak.sh build-asan/bin build/bin build/bin /tmp/netsoak 3600 120
# Prints one line per match and the count at the end; stops by itself after SECONDS.
set -euo pipefail
[ $# -ge 5 ] || { echo "usage: $0 BIN_A BIN_B ASSET_DIR WORKDIR SECONDS [MATCH_SECONDS]" >&2; exit 2; }
bin_a=$1 bin_b=$2 assets=$3 work=$4 seconds=$5 match_seconds=${6:-60}
rm -rf "$work"
mkdir -p "$work/recordings"
: "${ASAN_OPTIONS:=detect_leaks=1}"
: "${UBSAN_OPTIONS:=halt_on_error=1:print_stacktrace=1}"
export ASAN_OPTIONS UBSAN_OPTIONS

. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/network_helpers.sh"
trap end_started EXIT
start_listening "the server" "$work/server.log" "$bin_a/salvo-server" --port 0 \
    --match-seconds "$match_seconds" --recordings "$work/recordings"

end=$((SECONDS + seconds))
matches=0
while [ "$SECONDS" -lt "$end" ] || [ "$matches" -eq 0 ]; do
    n=$((matches + 1))
    if [ $((n % 2)) -eq 1 ]; then host_bin=$bin_a join_bin=$bin_b; else host_bin=$bin_b join_bin=$bin_a; fi
    "$host_bin/network_bot" "$assets" "127.0.0.1:$port" host "$((2 * n))" >"$work/$n-host.log" 2>&1 &
    host=$!
    started+=("$host")
    wait_for_code "$work/$n-host.log" 10 "$host" "match $n's host"
    status=0
    timeout $((match_seconds * 3 + 60)) "$join_bin/network_bot" "$assets" "127.0.0.1:$port" \
        join "$code" "$((2 * n + 1))" >"$work/$n-join.log" 2>&1 || status=$?
    host_status=0
    wait "$host" || host_status=$?
    if [ "$status" -ne 0 ] || [ "$host_status" -ne 0 ]; then
        echo "match $n failed (host $host_status, join $status):" >&2
        cat "$work/$n-host.log" "$work/$n-join.log" >&2
        exit 1
    fi
    matches=$n
    echo "match $n: $(grep -h 'the match kept' "$work/$n-host.log" | head -n 1)"
done
sleep 0.5  # the last recording's end line
ended=$(for f in "$work"/recordings/*.rec; do tail -n 1 "$f"; done | grep -c ' end [0-9a-f]*$' || true)
[ "$ended" -eq "$matches" ] ||
    { echo "$ended of $matches server recordings end with their end line" >&2; exit 1; }
echo "$matches matches, no desync"
