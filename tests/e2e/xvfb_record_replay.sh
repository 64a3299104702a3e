#!/usr/bin/env bash
# End to end: a match played through the real salvo on a virtual X server with --record
# (a click and a band selection, the minimap, an order, a fight, Esc), then played again by
# salvo-headless --replay, which must find the state equal to every digest of the recording
# (one every 60 passes and the final one). An altered digest must be reported at the pass of
# the digest; a cut-short recording replays up to its last digest, naming where it breaks off.
# Usage: xvfb_record_replay.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*
convert=/usr/bin/convert
recording=$out/match.rec

. "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1280x1024 "$out/xvfb.log"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The screen is 1280 x 1024: a game pixel (x, y) is the screen pixel (2x, 2y + 32).
point() { xdotool mousemove "$((2 * $1))" "$((2 * $2 + 32))"; sleep 0.1; }
. "$(dirname "$0")/doubled_screen.sh"
headless() { "$bin/salvo-headless" --assets "$bin" "$@"; }

SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" --record "$recording" \
    >"$out/salvo.log" 2>&1 &
game=$!
wait_for_title "$out/title.png" || fail "no title screen; the game: $(game_state)"
xdotool key space
# The seed line reaches the file with the first digest, at the match's first pass.
seed=""
for _ in $(seq 100); do
    seed=$(sed -n 's/^seed \([0-9]*\)$/\1/p' "$recording" 2>/dev/null || true)
    [ -n "$seed" ] && grep -q '^0 digest ' "$recording" && break
    sleep 0.1
done
[ -n "$seed" ] || fail "no seed in the recording: $(head -c 300 "$recording")"

# Where the fight will be: the base most of the enemy's robots walk to, from the same seed.
headless --seed "$seed" --passes 1 --state "$out/start.json"
read -r baseX baseY < <(jq -r '.EnemyRobots[] | "\(.OrderX|floor) \(.OrderY|floor)"' \
    "$out/start.json" | sort | uniq -c | sort -k1,1nr -k2,2n | head -1 | awk '{print $2, $3}')
# The minimap press that brings the base near the middle of the playfield; where the view
# then lies comes from the same press in the headless game.
clampi() { echo $(($1 < $2 ? $2 : ($1 > $3 ? $3 : $1))); }
miniX=$(clampi $((10 + (baseX - 320) / 33)) 12 86)
miniY=$(clampi $((390 + (baseY - 180) / 33)) 392 466)
printf '1 move %s %s\n2 down 1 0 %s %s\n4 up 1 0 %s %s\n' "$miniX" "$miniY" "$miniX" "$miniY" \
    "$miniX" "$miniY" >"$out/minimap.script"
headless --script "$out/minimap.script" --passes 6 --state "$out/minimap.json"
scrollX=$(jq .ScrollX "$out/minimap.json")
scrollY=$(jq .ScrollY "$out/minimap.json")
orderX=$(clampi $((baseX - scrollX)) 100 600)
orderY=$(clampi $((baseY - scrollY)) 60 340)

# A click on robot 0, then Shift and a band around all six robots at their start.
point 180 175
xdotool click 1
sleep 0.3
point 100 100
xdotool keydown shift mousedown 1
point 250 250
point 430 430
xdotool mouseup 1 keyup shift
sleep 0.3
# The minimap: the view jumps near the base; then the order to the base.
point "$miniX" "$miniY"
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
point 320 240
point "$orderX" "$orderY"
xdotool click 3
# The robots walk at 80 pixels a second; the enemy waits at its base. The margin lets the
# fight begin on a machine busy with other tests, where passes come late.
distance=$(awk -v x="$((baseX - 280))" -v y="$((baseY - 280))" 'BEGIN { print int(sqrt(x*x + y*y)) }')
sleep "$((distance / 80 + 20))"
kill -0 "$game" 2>/dev/null || fail "salvo ended during the match: $(cat "$out/salvo.log")"
quit_game 3 || fail "Esc did not end the game cleanly: $(cat "$out/salvo.log")"

# The replay: status 0 and one line saying so, with a digest compared every 60 passes.
headless --replay "$recording" --state "$out/final.json" --trace "$out/trace.jsonl" \
    --trace-every 60 >"$out/replay.out" 2>"$out/replay.err" ||
    fail "the replay failed: $(cat "$out/replay.err")"
[ "$(wc -l <"$out/replay.out")" -eq 1 ] || fail "replay said: $(cat "$out/replay.out")"
read -r passes digests < <(sed -n 's/^replay matched: \([0-9]*\) passes, \([0-9]*\) digests equal$/\1 \2/p' \
    "$out/replay.out")
[ -n "${digests:-}" ] || fail "replay said: $(cat "$out/replay.out")"
[ "$digests" -eq $(($(grep -c ' digest ' "$recording") + 1)) ] ||
    fail "$digests digests compared; the recording holds $(grep -c ' digest ' "$recording") and its end"
[ "$digests" -ge $((passes / 60)) ] || fail "$digests digests for $passes passes"

# What was played is in the replayed match: the band's six robots in the order (the selection
# itself is the player's view, which the recording does not keep), the view moved by the
# minimap, all six sent to the base (a destroyed robot comes back without its order), and the
# fight.
grep -qx "[0-9]* blue order 0,1,2,3,4,5 $((orderX + scrollX)) $((orderY + scrollY))" \
    "$recording" || fail "no order of the band's six robots in the recording"
final() { jq -e "$1" "$out/final.json" >/dev/null || fail "replayed final state: not $1"; }
final ".ScrollX == $scrollX and .ScrollY == $scrollY"
traced() { jq -s -e "$1" "$out/trace.jsonl" >/dev/null || fail "replayed match: never $1"; }
traced "any(.[]; [.PlayerRobots[] | .OrderX == $((orderX + scrollX)) and
                                    .OrderY == $((orderY + scrollY))] | all)"
traced 'any(.[]; [.PlayerRobots[], .EnemyRobots[] | .Damage] | max > 0)'

# An altered digest (the middle one) is reported at its pass, with status 1.
mapfile -t digestPasses < <(awk '$2 == "digest" { print $1 }' "$recording")
alteredPass=${digestPasses[$((${#digestPasses[@]} / 2))]}
awk -v p="$alteredPass" '$1 == p && $2 == "digest" {
    $3 = substr($3, 1, 15) (substr($3, 16) == "0" ? "1" : "0") } 1' "$recording" >"$out/altered.rec"
status=0
headless --replay "$out/altered.rec" >/dev/null 2>"$out/altered.err" || status=$?
[ "$status" -eq 1 ] || fail "altered digest: status $status"
grep -q "differs from the recording at pass $alteredPass:" "$out/altered.err" ||
    fail "altered digest at pass $alteredPass: $(cat "$out/altered.err")"

# A recording cut short (mid-line) replays up to its last digest and says so, with status 3
# and the line where the file breaks off.
lines=$(wc -l <"$recording")
head -c "$(($(head -n "$((lines / 2))" "$recording" | wc -c) + 5))" "$recording" >"$out/cut.rec"
lastDigest=$(awk '$2 == "digest" { p = $1 } END { print p }' "$out/cut.rec")
equal=$((lastDigest / 60 + 1))
status=0
headless --replay "$out/cut.rec" >"$out/cut.out" 2>"$out/cut.err" || status=$?
[ "$status" -eq 3 ] || fail "cut-short recording: status $status: $(cat "$out/cut.err")"
[ "$(cat "$out/cut.out")" = \
    "the recording stops at pass $lastDigest: $lastDigest passes replayed, $equal digests equal" ] ||
    fail "cut-short recording: $(cat "$out/cut.out")"
grep -q "recording line $((lines / 2 + 1)): the file breaks off in this line: it is cut short" \
    "$out/cut.err" || fail "cut-short recording: $(cat "$out/cut.err")"
echo "recorded $passes passes, replayed with $digests digests equal; files in $out"
