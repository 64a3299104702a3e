#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time, starting from seed files. Any crash, leak,
# sanitizer report, timeout or memory limit fails the run; the input that caused it is kept
# in WORKDIR/findings/ (replay it with: BINARY FILE).
# Usage: run_fuzzer.sh BINARY WORKDIR SECONDS SEED_DIR[:SEED_DIR]... SEED_PATTERN [LIBFUZZER_OPTION]...
set -euo pipefail
[ $# -ge 5 ] || { echo "usage: $0 BINARY WORKDIR SECONDS SEED_DIR SEED_PATTERN [OPTION]..." >&2; exit 2; }
binary=$1 work=$2 seconds=$3 seed_dir=$4 pattern=$5
shift 5

mkdir -p "$work/seeds" "$work/corpus" "$work/findings"
IFS=: read -r -a seed_dirs <<<"$seed_dir"
for dir in "${seed_dirs[@]}"; do
    find "$dir" -maxdepth 1 -type f -name "$pattern" -exec cp {} "$work/seeds/" \;
done
if [ -z "$(ls -A "$work/seeds")" ]; then
    echo "no seeds: nothing matches $pattern in $seed_dir" >&2
    exit 1
fi

# New inputs go to corpus/, which later runs start from; seeds/ is only read.
# -timeout: no input may take seconds; a reader that does is a finding.
# -rss_limit_mb: a damaged file must never take a gigabyte; later options may lower it.
exec "$binary" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
    -artifact_prefix="$work/findings/" -print_final_stats=1 "$@" "$work/corpus" "$work/seeds"
