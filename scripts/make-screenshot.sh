#!/usr/bin/env bash
# Makes the README's picture of a battle with the headless runner: the match of
# scripts/screenshot-battle.txt, photographed at SHOT_PASS, when the blue squad has just
# destroyed a red robot.
# Usage: scripts/make-screenshot.sh [PROGRAM_FOLDER [OUTPUT_PNG [DATA_FOLDER]]]
#   defaults: build/bin, docs/screenshot.png, and the program folder for the map, pictures
#   and sounds. Build first: cmake -S . -B build -DCMAKE_BUILD_TYPE=Release &&
#   cmake --build build --target salvo-headless
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin}
out=${2:-$root/docs/screenshot.png}
assets=${3:-$bin}

readonly SHOT_PASS=1328  # the explosion is at its largest, the survivors are still firing
readonly SEED=1          # the seed places the pads, and so where the two sides meet

runner="$bin/salvo-headless"
if [ ! -x "$runner" ]; then
    echo "no headless runner at $runner: build it first (cmake --build build --target salvo-headless)" >&2
    exit 1
fi
mkdir -p "$(dirname "$out")"
# The runner writes the picture in place; a failed run must not leave half a file behind.
tmp=$(mktemp "$(dirname "$out")/.screenshot.XXXXXX")
trap 'rm -f "$tmp"' EXIT
"$runner" --assets "$assets" --seed "$SEED" --passes $((SHOT_PASS + 1)) \
    --script "$root/scripts/screenshot-battle.txt" --png "$SHOT_PASS:$tmp"
[ -s "$tmp" ] || { echo "the runner wrote no picture at pass $SHOT_PASS" >&2; exit 1; }
chmod 644 "$tmp"  # mktemp made it private; the picture is for everyone
mv "$tmp" "$out"
echo "$out"
