#!/usr/bin/env bash
# End to end: the loop around the match, as a player meets it, under a real window manager
# (openbox) on a virtual X server. The test build salvo-short-match plays matches of
# SALVO_MATCH_SECONDS seconds; the game and the package play ten minutes.
#  - a settings file of garbage: the game starts with the defaults (full screen) and one line;
#  - a recorded run: a robot sent on its way, P stands the match (its picture, clock and the
#    robot do not move for 3 s), the focus away and back leaves it standing, P goes on; the
#    focus lost stands a match in play; M silences what the disk audio driver writes and M
#    brings it back, + four times raises it by about 12 dB; the end picture with the keys to
#    play again; space: a second match; Alt+Enter to the window; Esc;
#  - the history holds the finished match, the settings the window and the volume; at the next
#    start the game opens in the window at that volume and the title shows the record;
#  - the recording, with its pauses and two matches, replays headless with every digest equal:
#    the second match starts with zero scores, kills and clock and new pads; watched in the
#    window it shows the headless frames and keeps up at 8x.
# Usage: xvfb_player_loop.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
convert=/usr/bin/convert
compare=/usr/bin/compare
fail() { echo "FAIL: $*" >&2; exit 1; }

# The player's files of this test alone.
export XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data"
settings=$XDG_CONFIG_HOME/salvo/settings
history=$XDG_DATA_HOME/salvo/history.tsv
export SALVO_NO_MESSAGE_BOX=1

. "$(dirname "$0")/xvfb_server.sh"
. "$(dirname "$0")/openbox_session.sh"
# 1280 x 960: full screen, a game pixel (x, y) is the screen pixel (2x, 2y).
start_xvfb 1280x960 "$out/xvfb.log"
# Another application, to take the focus from the game; shown before the game starts.
start_openbox

running() { kill -0 "$game" 2>/dev/null; }
click_at() {  # BUTTON X Y in game pixels
    xdotool mousemove "$((2 * $2))" "$((2 * $3))"
    sleep 0.1
    xdotool click "$1"
    sleep 0.2
}
white_in() {  # FILE X Y W H, game pixels on the doubled screen: pure white screen pixels there
    "$convert" "$1" -crop "$((2 * $4))x$((2 * $5))+$((2 * $2))+$((2 * $3))" txt:- |
        grep -c '#FFFFFF' || true
}
# The game's window, and the title on it (the credit text in white at (280, 40)).
wait_for_game() {  # LOG
    id=""
    for _ in $(seq 100); do
        id=$(window_id)
        [ -n "$id" ] && break
        running || fail "salvo ended: $(cat "$1")"
        sleep 0.1
    done
    [ -n "$id" ] || fail "no game window: $(game_state)"
}
wait_for_title_at() {  # FILE X0 Y0 SCALE: the title with the game's top-left at (X0, Y0)
    for _ in $(seq 100); do
        shot "$1"
        [ "$("$convert" "$1" -crop "$((100 * $4))x$((16 * $4))+$(($2 + 280 * $4))+$(($3 + 40 * $4))" \
            txt:- | grep -c '#FFFFFF' || true)" -gt 20 ] && return 0
        running || fail "salvo ended on the title"
        sleep 0.1
    done
    fail "no title"
}
quit_and_wait() {  # SECONDS: Esc, then the game must end with status 0
    local status=0
    xdotool key Escape
    for _ in $(seq "$(($1 * 10))"); do running || break; sleep 0.1; done
    running && fail "the game did not end after Esc: $(game_state)"
    wait "$game" || status=$?
    game=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

# ---- A settings file of garbage: the defaults and one line -----------------------------------
mkdir -p "$(dirname "$settings")"
printf '\x7fELF\x02\x01\x01 garbage\nvolume is loud\n' >"$settings"
SDL_AUDIODRIVER=dummy "$bin/salvo" >"$out/garbage.log" 2>&1 &
game=$!
wait_for_game "$out/garbage.log"
wait_for_title_at "$out/garbage-title.png" 0 0 2
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
    fail "with a damaged settings file the game does not start full screen"
quit_and_wait 3
[ "$(grep -c 'settings' "$out/garbage.log")" -eq 1 ] ||
    fail "not one line about the settings file: $(cat "$out/garbage.log")"
grep -q "^salvo: the settings file $settings is damaged (line 1: .*); starting with the default settings$" \
    "$out/garbage.log" || fail "the line does not name the file and the damage: $(cat "$out/garbage.log")"
[ "$(grep -vc 'video driver' "$out/garbage.log")" -eq 1 ] ||
    fail "more than the one line: $(cat "$out/garbage.log")"

# ---- The recorded run -------------------------------------------------------------------------
printf 'volume = 4\n' >"$settings"  # four steps below the loudest: + has room
audio=$out/audio.raw
SALVO_MATCH_SECONDS=25 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" \
    "$bin/salvo-short-match" --record "$out/loop.rec" >"$out/loop.log" 2>&1 &
game=$!
wait_for_game "$out/loop.log"
wait_for_title_at "$out/title.png" 0 0 2
[ "$(white_in "$out/title.png" 150 458 340 20)" -eq 0 ] || fail "a record before the first match"
xdotool key space
# Three seconds of play as it starts: where the window replay below stands to compare frames.
sleep 3
# Robot 0 clicked and sent far to the right: it walks for some seconds.
click_at 1 180 175
click_at 3 600 300
sleep 1

# P: the picture, its clock and the robot stand for 3 s.
xdotool key p
sleep 0.3
shot "$out/paused-1.png"
sleep 3
shot "$out/paused-2.png"
[ "$(differing "$out/paused-1.png" "$out/paused-2.png")" -eq 0 ] ||
    fail "the match moved while paused ($out/paused-*.png)"
[ "$(white_in "$out/paused-2.png" 260 150 120 26)" -gt 100 ] || fail "no PAUSED over the match"
# The focus away and back: still standing, until P.
otherId=$(other_id)
wmctrl -i -a "$otherId"
sleep 0.5
wmctrl -i -a "$id"
sleep 0.5
shot "$out/paused-3.png"
[ "$(differing "$out/paused-2.png" "$out/paused-3.png")" -eq 0 ] ||
    fail "the match went on after the focus came back ($out/paused-3.png)"
xdotool key p
sleep 0.2
shot "$out/going-1.png"
sleep 1
shot "$out/going-2.png"
[ "$(differing "$out/going-1.png" "$out/going-2.png")" -gt 100 ] || fail "P did not go on"
# The focus lost stands a match in play.
wmctrl -i -a "$otherId"
sleep 0.5
wmctrl -i -a "$id"
sleep 0.5
shot "$out/focus-1.png"
sleep 1
shot "$out/focus-2.png"
[ "$(differing "$out/focus-1.png" "$out/focus-2.png")" -eq 0 ] ||
    fail "the match ran on while another window had the focus"
xdotool key p
sleep 0.5

# The sound, as the disk driver writes it (16-bit stereo at 44.1 kHz, in real time).
frames() { echo $(($(stat -c %s "$audio") / 4)); }
rms() {  # FROM TO (frames)
    od -An -t d2 -v -j "$(($1 * 4))" -N "$((($2 - $1) * 4))" "$audio" |
        awk '{ for (i = 1; i <= NF; i++) { s += $i * $i; n++ } } END { printf "%.1f\n", n ? sqrt(s / n) : 0 }'
}
dbs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", 20 * log(b / a) / log(10) }'; }
second=44100
lag=$((second / 3))  # the mixer's buffers between a key and what the file shows
sleep 1.2
at=$(frames)
before=$(rms $((at - second)) "$at")
xdotool key m
sleep 1.5
now=$(frames)
# The song's reverberation dies away over a few tenths of a second; then only the
# synthesiser's dither is left, a bit or so.
muted=$(rms $((at + 2 * second / 3)) "$now")
xdotool key m
sleep 1.5
at=$(frames)
level4=$(rms $((at - second)) "$at")
xdotool key plus plus plus plus
sleep 1.5
now=$(frames)
level8=$(rms $((at + lag)) "$now")
echo "heard: $before before M, $muted muted, $level4 at 4, $level8 at 8 ($(dbs "$level4" "$level8") dB)"
awk -v b="$before" 'BEGIN { exit !(b > 30) }' || fail "nothing heard before M ($before)"
# Some 80 dB below full scale, and 30 below what was heard.
awk -v m="$muted" -v b="$before" 'BEGIN { exit !(m < 3 && m * 30 < b) }' ||
    fail "M did not silence the sound ($muted after $before)"
awk -v a="$level4" -v b="$level8" 'BEGIN { d = 20 * log(b / a) / log(10); exit !(d > 7 && d < 17) }' ||
    fail "four + did not raise the sound by about 12 dB ($level4 to $level8)"

# The end picture and the keys to play again.
"$convert" "$bin/again.bmp" -sample 200% "$out/again-2x.png"
ended=""
for _ in $(seq 120); do
    shot "$out/end.png"
    "$convert" "$out/end.png" -crop 360x36+460+548 +repage "$out/end-keys.png"
    "$convert" "$out/again-2x.png" -crop 360x36+20+4 +repage "$out/again-part.png"
    if [ "$(differing "$out/end-keys.png" "$out/again-part.png")" -lt 200 ]; then
        ended=yes
        break
    fi
    running || fail "the game ended before its end picture: $(cat "$out/loop.log")"
    sleep 0.5
done
[ -n "$ended" ] || fail "no keys to play again under the end picture ($out/end.png)"
[ "$(grep -c . "$history")" -eq 2 ] || fail "the history is not its header and one match: $(cat "$history")"
grep -qE '^[0-9-]+T[0-9:]+[+-][0-9]{4}	(victory|defeat)	[0-9]+	[0-9]+	[0-9]+	[0-9]+$' "$history" ||
    fail "the history's line: $(cat "$history")"
xdotool key space
sleep 2
shot "$out/second.png"
[ "$(differing "$out/end.png" "$out/second.png")" -gt 10000 ] || fail "space did not play again"
xdotool key alt+Return
sleep 1
quit_and_wait 3
grep -qx 'window = window' "$settings" || fail "the window mode is not kept: $(cat "$settings")"
grep -qx 'volume = 8' "$settings" || fail "the volume is not kept: $(cat "$settings")"
grep -qx 'mute = off' "$settings" || fail "the mute is not kept: $(cat "$settings")"

# ---- The next start: in the window, at the volume kept ------------------------------------------
SDL_AUDIODRIVER=dummy "$bin/salvo" >"$out/restart.log" 2>&1 &
game=$!
wait_for_game "$out/restart.log"
sleep 1
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
    fail "the game starts full screen, not in the window kept"
xdotool key minus
sleep 0.5
grep -qx 'volume = 7' "$settings" || fail "the game did not start at the volume kept: $(cat "$settings")"
quit_and_wait 3
[ "$(grep -vc 'video driver' "$out/restart.log")" -eq 0 ] ||
    fail "the restart said more than its video driver: $(cat "$out/restart.log")"
# --fullscreen wins over the file for its run; the title shows the record.
SDL_AUDIODRIVER=dummy "$bin/salvo" --fullscreen >"$out/record.log" 2>&1 &
game=$!
wait_for_game "$out/record.log"
wait_for_title_at "$out/record-title.png" 0 0 2
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "--fullscreen is not full screen"
[ "$(white_in "$out/record-title.png" 150 458 340 20)" -gt 100 ] || fail "no record line on the title"
quit_and_wait 3
grep -qx 'window = window' "$settings" || fail "--fullscreen was written down: $(cat "$settings")"

# ---- The recording: two matches and the pauses, replayed --------------------------------------
# The recording keeps what the keys and the focus did, not the keys: P and the focus lost stood
# the match (twice at least), P made it go on, and no key is in it.
[ "$(grep -c '^[0-9]* blue pause$' "$out/loop.rec")" -ge 2 ] || fail "no pauses in the recording"
grep -q '^[0-9]* blue resume$' "$out/loop.rec" || fail "no resume in the recording"
grep -q '^[0-9]* again$' "$out/loop.rec" || fail "no play again in the recording"
! grep -q ' key\(down\|press\) \| focuslost$' "$out/loop.rec" || fail "keys in the recording"
"$bin/salvo-headless" --replay "$out/loop.rec" --trace "$out/trace.jsonl" >"$out/headless.txt" ||
    fail "the recording does not replay: $(cat "$out/headless.txt")"
grep -q '^replay matched: ' "$out/headless.txt" || fail "$(cat "$out/headless.txt")"
# The second match's first pass: the clock at 0:00 after the first match's end.
jq -c '[.pass, .clockMinutes, .clockSeconds, .PlayerScore, .EnemyScore, .playerKills,
        .playerLosses, .enemyKills, .enemyLosses, [.Bases[] | [.X, .Y]]]' "$out/trace.jsonl" \
    >"$out/trace-short.jsonl"
first=$(head -n 1 "$out/trace-short.jsonl")
second=$(awk -F, '$3 >= 20 { past = 1 } past && $2 == 0 && $3 == 0 { print; exit }' \
    "$out/trace-short.jsonl")
[ -n "$second" ] || fail "no second match in the replay"
[ "$(echo "$second" | jq -c '.[3:9]')" = "[0,0,0,0,0,0]" ] ||
    fail "the second match does not start at zero: $second"
[ "$(echo "$first" | jq -c '.[9]')" != "$(echo "$second" | jq -c '.[9]')" ] ||
    fail "the second match has the first one's pads"
# Paused 2.5 s into the match, before the recorded P: after the title as long as it was
# recorded (a busy machine may have taken seconds to show it).
titleMs=$(awk '$2 == "clock" { sub(/x.*/, "", $3); if ($1 == "title" && !t) t = $3
                               if ($1 == "0") { print $3 - t; exit } }' "$out/loop.rec")
REPLAY_PAUSE_AFTER=$(awk -v t="$titleMs" 'BEGIN { print t / 1000 + 2.5 }') \
    "$(dirname "$0")/xvfb_replay_window.sh" "$bin" "$out/loop.rec" "$out/window-replay" ||
    fail "the window replay of the recording"
echo "the loop: defaults on garbage, pause, focus, volume, play again, settings and record kept," \
     "the recording replayed: $(cat "$out/headless.txt")"
