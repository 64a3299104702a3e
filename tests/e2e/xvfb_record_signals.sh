#!/usr/bin/env bash
# End to end: the signals that end a recorded match leave a recording that replays
# whole. Matches played through the real salvo on a virtual X server with --record and ended
# by SIGHUP (the terminal went away), SIGTERM and SIGINT: the game closes with status 0, the
# recording's last line names the signal, and the replay matches every digest. A second game
# refuses the file the first is writing, naming it.
# Usage: xvfb_record_signals.sh PROGRAM_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.rec "$out"/*.log "$out"/*.out "$out"/*.err
. "$(dirname "$0")/recorded_match.sh"
start_xvfb 1280x1024 "$out/xvfb.log"
set -m  # background games get SIGINT as a terminal's Ctrl+C would give it

# SIGHUP (the terminal went away), SIGTERM and SIGINT close the game; the last line says which.
for ending in HUP:hangup TERM:terminated INT:interrupted; do
    file=$out/${ending#*:}.rec
    play "$file" "$out/${ending#*:}.log" 1
    kill -"${ending%:*}" "$game"
    ended
    [ "$status" -eq 0 ] || fail "SIG${ending%:*}: status $status: $(cat "$out/${ending#*:}.log")"
    tail -n 1 "$file" | grep -Eq "^[0-9]+ end [0-9a-f]{16} ${ending#*:}$" ||
        fail "SIG${ending%:*}: the last line is $(tail -n 1 "$file")"
    replays "$file" 0 "$(matched_line "$file")"
    echo "SIG${ending%:*}: $(tail -n 1 "$file"); $(cat "$file.out")"
done

# A second game refuses the file the first is writing, naming it; the first keeps it.
play "$out/shared.rec" "$out/shared.log" 0
status=0
SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 timeout 10 "$bin/salvo" --record "$out/shared.rec" \
    >"$out/second.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the second game: status $status: $(cat "$out/second.log")"
grep -q "^salvo: cannot write the recording $out/shared.rec: another program (another game?) is writing it$" \
    "$out/second.log" || fail "the second game said: $(cat "$out/second.log")"
quit_game 3 || fail "the first game: $(cat "$out/shared.log")"
replays "$out/shared.rec" 0 "$(matched_line "$out/shared.rec")"
echo "a second game on the file: $(cat "$out/second.log")"
