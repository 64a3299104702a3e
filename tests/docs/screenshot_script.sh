#!/usr/bin/env bash
# The README's screenshot can still be made: scripts/make-screenshot.sh plays its battle on
# the headless runner and writes a 640 x 480 PNG where it is told to (never over the
# committed docs/screenshot.png), and without a runner it fails and leaves no file.
# Usage: screenshot_script.sh PROGRAM_FOLDER DATA_FOLDER
set -euo pipefail
bin=$1
assets=$2
here=$(cd "$(dirname "$0")" && pwd)
make_screenshot="$here/../../scripts/make-screenshot.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$make_screenshot" "$bin" "$out/shot.png" "$assets" >"$out/log" 2>&1 ||
    fail "the script failed: $(cat "$out/log")"
[ "$(/usr/bin/identify -format '%m %wx%h' "$out/shot.png")" = "PNG 640x480" ] ||
    fail "not a 640 x 480 PNG: $(/usr/bin/identify "$out/shot.png" 2>&1)"
[ -z "$(find "$out" -name '.screenshot.*')" ] || fail "the script left its temporary file"

if "$make_screenshot" "$out/no-such-folder" "$out/missing.png" >/dev/null 2>&1; then
    fail "the script succeeded without a headless runner"
fi
[ ! -e "$out/missing.png" ] || fail "a failed run left a picture behind"
echo "ok"
