#!/usr/bin/env bash
# A pass of the game in the page against the same pass on the desktop, in one run: the
# headless runner plays the README's screenshot battle (seed 1; the twelve robots meet around
# pass 1300) for 1000 and for 6000 passes, built both ways; the difference of the two runs is
# the time of 5000 passes without the start-up. Each figure is also given in copies of one
# 640 x 480 x 32-bit frame measured the same way (salvo_bench's BM_FrameCopy on the desktop,
# the wasm's memcpy of the same block in the page).
# Usage: bench/web/pass_ratio.sh DESKTOP_BIN SITE NODE_FOLDER
set -euo pipefail
bin="$1" site="$2" node_folder="$3"
here="$(cd "$(dirname "$0")" && pwd)"
script="$here/../../scripts/screenshot-battle.txt"
"$here/../../tests/web/install_driver.sh" "$node_folder"

desktop_ms() {  # the fastest of three runs of $1 passes
    local best=""
    for _ in 1 2 3; do
        local t0 t1
        t0=$(date +%s%N)
        "$bin/salvo-headless" --assets "$bin" --seed 1 --script "$script" --passes "$1" >/dev/null
        t1=$(date +%s%N)
        local ms=$(((t1 - t0) / 1000))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"  # microseconds
}
short=$(desktop_ms 1000)
long=$(desktop_ms 6000)
copy_ns=$("$bin/salvo_bench" --benchmark_filter='BM_FrameCopy$' --benchmark_format=json |
          jq '.benchmarks[0].real_time')
page=$(NODE_PATH="$node_folder/node_modules" node "$here/pass_ratio.js" "$site" "$script" \
           1000 6000 1000 6000)
echo "page runs: $page"
jq -n --argjson page "$page" --argjson short "$short" --argjson long "$long" \
      --argjson copy "$copy_ns" '
    def best(n): [$page[] | select(.passes == n) | .ms] | min;
    ((best(6000) - best(1000)) / 5000 * 1000) as $pagePass
    | (($long - $short) / 5000) as $desktopPass
    | ([$page[] | .frameCopyMs] | min * 1000) as $pageCopy
    | "desktop: \($desktopPass * 100 | round / 100) us a pass, \($copy / 1000 * 100 | round / 100) us a frame copy, \($desktopPass / ($copy / 1000) * 10 | round / 10) copies a pass",
      "page:    \($pagePass * 100 | round / 100) us a pass, \($pageCopy * 100 | round / 100) us a frame copy, \($pagePass / $pageCopy * 10 | round / 10) copies a pass",
      "a pass in the page takes \($pagePass / $desktopPass * 100 | round / 100) times the desktop pass"' -r
