#!/usr/bin/env bash
# The page in headless Chromium (tests/web/e2e.js), then the page's recording replayed by the
# desktop's salvo-headless with every digest equal, its robots sent where the page sent them.
# Usage: web_e2e.sh SITE DESKTOP_BIN WORK NODE_FOLDER
set -euo pipefail
site="$1" bin="$2" work="$3" node_folder="$4"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work" && mkdir -p "$work"

"$here/install_driver.sh" "$node_folder"

# The desktop's title, as red, green and blue bytes.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin/salvo-headless" --assets "$bin" \
    --passes 1 --png "title:$work/title.png" >/dev/null
convert "$work/title.png" -depth 8 "rgb:$work/title.rgb"

NODE_PATH="$node_folder/node_modules" node "$here/e2e.js" "$site" "$here/../recordings" \
    "$work" "$work/title.rgb"

verdict="$("$bin/salvo-headless" --assets "$bin" --replay "$work/page.rec" \
    --state "$work/page-state.json")"
echo "the page's recording on the desktop: $verdict"
case "$verdict" in "replay matched: "*) ;; *) echo "FAILED: the replay differs" >&2; exit 1 ;; esac
# The band took all six and the order sent them: the recording keeps the order of six (the
# selection itself is the page's view, not kept), and each has the same destination.
grep -Eq '^[0-9]+ blue order [0-5](,[0-5]){5} [0-9]+ [0-9]+$' "$work/page.rec" ||
    { echo "FAILED: no order of six robots in the page's recording" >&2; exit 1; }
jq -e '([.PlayerRobots[] | [.OrderX, .OrderY]] | unique | length == 1)
       and (.PlayerRobots[0].OrderX > 0)' "$work/page-state.json" >/dev/null ||
    { echo "FAILED: the robots were not sent: $(jq -c '.PlayerRobots' "$work/page-state.json")" >&2
      exit 1; }
echo "ok: the band and the order sent all six robots to one point"
