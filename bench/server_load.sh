#!/usr/bin/env bash
# The match server's load: one salvo-server on core 0, the bot players on core 1, for each
# number of matches given; then one plain frame copy (BM_FrameCopy) on core 0, the yardstick of
# docs/benchmarks.md. Each run is bounded (about 25 s); figures go to the standard output.
# On a machine busy with other work both wait for their core (the line says how long);
# SALVO_BENCH_NICE=-10 (as root, run with setsid so that it is a session of its own) raises
# the session's scheduling group for the run: Linux shares the processors between sessions
# first (autogroup), so the nice value of a process alone does not reach past its session.
# Usage: bench/server_load.sh BIN_FOLDER [SECONDS] [MATCHES]...
set -euo pipefail
bin=$1
seconds=${2:-15}
shift $(($# >= 2 ? 2 : 1))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(250 500 1000)
work=$(mktemp -d)
priority=(nice -n "${SALVO_BENCH_NICE:-0}")
if [ -n "${SALVO_BENCH_NICE:-}" ] && [ -w /proc/self/autogroup ]; then
    echo "$SALVO_BENCH_NICE" >/proc/self/autogroup
fi
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/network_helpers.sh"
cleanup() { end_started; rm -rf "$work"; }
trap cleanup EXIT

for matches in "${counts[@]}"; do
    start_listening "the server" "$work/server.log" \
        "${priority[@]}" taskset -c 0 "$bin/salvo-server" --port 0 --max-connections 20000
    server=$listener
    ulimit -n 20000 2>/dev/null || ulimit -n "$(ulimit -Hn)"
    timeout $((seconds + 60)) "${priority[@]}" taskset -c 1 "$bin/salvo_server_load" --port "$port" \
        --server-pid "$server" --matches "$matches" --seconds "$seconds" || true
    end_processes "$server"
done
if [ -x "$bin/salvo_bench" ]; then
    "${priority[@]}" taskset -c 0 "$bin/salvo_bench" --benchmark_filter='BM_FrameCopy$' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
        grep -E 'BM_FrameCopy_(median|mean)'
fi
