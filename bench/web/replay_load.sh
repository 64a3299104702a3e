#!/usr/bin/env bash
# The page's main thread and memory while ?replay= reads and replays a recording of 62 MB
# (tests/web/large_recording.js), three runs: see replay_load.js.
# Usage: bench/web/replay_load.sh SITE NODE_FOLDER
set -euo pipefail
site="$1" node_folder="$2"
here="$(cd "$(dirname "$0")" && pwd)"
tests="$here/../../tests/web"
"$tests/install_driver.sh" "$node_folder"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "recording: $(node "$tests/large_recording.js" "$tests/../recordings/1.0.0-short.rec" \
                       "$work/large.rec") bytes"
for _ in 1 2 3; do
    NODE_PATH="$node_folder/node_modules" node "$here/replay_load.js" "$site" "$work/large.rec"
done
