#!/usr/bin/env bash
# The page played with the fingers on a phone (upright and sideways) and a tablet
# (tests/web/touch.js), then each recording replayed by the desktop's salvo-headless with
# every digest equal, and what the gestures did read from the replay's trace: a robot selected
# by a tap, a band's group, orders, a scroll of the view and the minimap's return, two matches.
# Usage: web_touch.sh SITE SHORT_MATCH_FOLDER DESKTOP_BIN WORK NODE_FOLDER
set -euo pipefail
site="$1" short="$2" bin="$3" work="$4" node_folder="$5"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work" && mkdir -p "$work"

"$here/install_driver.sh" "$node_folder"
# Where the robots stand at the start: the test taps one of them.
"$bin/salvo-headless" --assets "$bin" --passes 1 --state "$work/start.json" >/dev/null

NODE_PATH="$node_folder/node_modules" node "$here/touch.js" "$site" "$short" "$work" \
    "$work/start.json"

for device in phone-upright phone-sideways tablet; do
    rec="$work/$device.rec"
    verdict="$("$bin/salvo-headless" --assets "$bin" --replay "$rec" --trace "$work/$device.trace")"
    echo "$device's recording on the desktop: $verdict"
    case "$verdict" in "replay matched: "*) ;; *) echo "FAILED: $device's replay differs" >&2; exit 1 ;; esac
    python3 - "$work/$device.trace" "$rec" "$device" <<'PY'
import json, re, sys
trace_file, rec_file, device = sys.argv[1:]
passes = [json.loads(line) for line in open(trace_file)]
recording = open(rec_file).read()
failed = []
def check(ok, what):
    print(('ok: ' if ok else 'FAILED: ') + device + ': ' + what)
    if not ok:
        failed.append(what)
# The fingers on the title gave no command; Start began the match there.
check(re.search(r'^title start$', recording, re.M) and
      not re.search(r'^title (blue|red) ', recording, re.M),
      'the fingers on the title gave no command, and Start began the match')
# A recording keeps the commands, not the page's selection: the orders say what was selected.
check(re.search(r'^\d+ blue order [0-5] -?\d+ -?\d+$', recording, re.M),
      'a tap on a robot selected it, and a tap on the ground sent it')
check(re.search(r'^\d+ blue order [0-5](,[0-5]){5} -?\d+ -?\d+$', recording, re.M),
      'the band selected the six robots, and a tap sent them')
sent = [p for p in passes
        if len({(r['OrderX'], r['OrderY']) for r in p['PlayerRobots']}) == 1 and
        p['PlayerRobots'][0]['OrderX'] > 0]
check(bool(sent), 'the six went to one point')
orders = {(p['PlayerRobots'][0]['OrderX'], p['PlayerRobots'][0]['OrderY']) for p in passes}
check(len(orders) >= 3, 'the first robot had orders of its own and of the group (%d points)'
      % len(orders))
scrolled = [i for i, p in enumerate(passes) if p['ScrollX'] >= 150]
check(bool(scrolled), 'two fingers scrolled the view (ScrollX up to %d)'
      % max(p['ScrollX'] for p in passes))
back = scrolled and any(p['ScrollX'] == 0 and p['ScrollY'] == 0 for p in passes[scrolled[0]:])
check(bool(back), 'the minimap brought the view back to the corner')
seconds = [p['clockMinutes'] * 60 + p['clockSeconds'] for p in passes]
ended = [i for i, s in enumerate(seconds) if s >= 30]
check(bool(ended) and any(s < 5 for s in seconds[ended[0]:]),
      'the match ran to its end and a second one started')
check(re.search(r'^\d+ blue pause$', recording, re.M) and
      re.search(r'^\d+ blue resume$', recording, re.M), 'the P button paused and went on')
sys.exit(1 if failed else 0)
PY
done
