# Sourced by the end-to-end tests that watch a recording in the window: salvo --window --replay
# on a 1280 x 1024 screen without a window manager, where a game pixel (x, y) is the screen
# pixel (2x, 2y + 32). Needs $bin, $out, $convert, $compare, fail() and doubled_screen.sh.
#   watch_replay RECORDING NAME
#       plays RECORDING in the window: paused, its frame is the headless replay's frame of the
#       pass the window's title names, and so is the frame one step on; then the rest at 8x
#       (how long it takes is said, and measured by bench/xvfb_replay.sh); the outcome is
#       shown over the last frame and printed as salvo-headless prints it. Files go to
#       $out/NAME-*.
#   play_out PATTERN FILE...
#       hurries the window replay in $game to its end at 8x, once its window shows, and closes
#       it with a key once its outcome stands in one of FILES (a line matching PATTERN); returns
#       at once when it ends by itself. The caller waits for its end.

# The recorded milliseconds at the first reading of PASS ("title" for the title screen).
recorded_ms() {  # RECORDING PASS
    awk -v pass="$2" '$1 == pass && $2 == "clock" { sub(/x.*/, "", $3); print $3; exit }' "$1"
}
last_recorded_ms() {  # RECORDING
    awk '$2 == "clock" { n = $NF; sub(/x.*/, "", n); last = n } END { print last }' "$1"
}
window_title() { xdotool getwindowname "$(xdotool search --name '^Salvo' | head -n 1)" 2>/dev/null; }
# The pass the paused window names in its title; empty while it runs.
paused_pass() { window_title | sed -n 's/^Salvo (replay paused at pass \([0-9]*\))$/\1/p'; }

# The game's picture in a screenshot, below the box the overlay may draw at its top (the first
# 60 rows); the same part of a headless frame.
game_part() {  # SCREENSHOT OUT
    "$convert" "$1" -crop 1280x960+0+32 +repage -sample 640x480 -crop 640x420+0+60 +repage "$2"
}
frame_part() { "$convert" "$1" -crop 640x420+0+60 +repage "$2"; }
same_pictures() {  # A B: true when no pixel differs
    local n
    n=$("$compare" -metric AE "$1" "$2" null: 2>&1 || true)
    [ "${n%% *}" = 0 ]
}

# Waits up to ten seconds for the window to stand paused at a pass; prints it.
wait_for_pause() {
    local pass=""
    for _ in $(seq 100); do
        pass=$(paused_pass)
        [ -n "$pass" ] && { echo "$pass"; return 0; }
        kill -0 "$game" 2>/dev/null || fail "salvo --replay ended: $(cat "$out/$name-stderr")"
        sleep 0.1
    done
    fail "the replay did not pause; the title is '$(window_title)'"
}

# The window's frame against the headless replay's frame of the same pass.
check_frame() {  # RECORDING PASS WHAT
    shot "$out/$name-$2-window.png"
    "$bin/salvo-headless" --assets "$bin" --replay "$1" --png "$2:$out/$name-$2-headless.png" \
        >/dev/null || fail "salvo-headless did not replay $1"
    game_part "$out/$name-$2-window.png" "$out/$name-$2-window-part.png"
    frame_part "$out/$name-$2-headless.png" "$out/$name-$2-headless-part.png"
    same_pictures "$out/$name-$2-window-part.png" "$out/$name-$2-headless-part.png" ||
        fail "$3: the window's frame of pass $2 is not the headless replay's ($out/$name-$2-*)"
}

watch_replay() {  # RECORDING NAME
    local recording=$1 pass next start elapsed expected status
    name=$2
    SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 "$bin/salvo" --window --replay "$recording" \
        >"$out/$name-stdout" 2>"$out/$name-stderr" &
    game=$!
    # The recorded title screen may show for a moment only: the window is enough.
    for _ in $(seq 100); do
        [ -n "$(xdotool search --name '^Salvo' 2>/dev/null)" ] && break
        kill -0 "$game" 2>/dev/null || fail "salvo --replay ended: $(cat "$out/$name-stderr")"
        sleep 0.1
    done
    sleep "${REPLAY_PAUSE_AFTER:-3}"
    xdotool key p
    pass=$(wait_for_pause)
    check_frame "$recording" "$pass" "paused"
    xdotool key Right
    next=""
    for _ in $(seq 50); do
        next=$(paused_pass)
        [ -n "$next" ] && [ "$next" != "$pass" ] && break
        sleep 0.1
    done
    [ "$next" = $((pass + 1)) ] || fail "a step from pass $pass stands at '$next'"
    check_frame "$recording" "$next" "one step on"

    # The rest at 8 times the pace.
    expected=$(( ($(last_recorded_ms "$recording") - $(recorded_ms "$recording" "$next")) / 8 ))
    start=$(date +%s%N)
    xdotool key 8 p
    for _ in $(seq 1200); do
        [ -s "$out/$name-stdout" ] && break
        grep -q 'differs' "$out/$name-stderr" && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.05
    done
    elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "$name: the rest of the replay, due in $expected ms at 8x, took $elapsed ms"
    grep -qx "replay matched: [0-9]* passes, [0-9]* digests\? equal" "$out/$name-stdout" ||
        fail "the window replay does not say it matched: $(cat "$out/$name-stdout" "$out/$name-stderr")"
    # The outcome over the last frame, in white, until a key.
    sleep 0.5
    shot "$out/$name-outcome.png"
    [ "$(white_pixels "$out/$name-outcome.png" 180 6 280 50)" -gt 200 ] ||
        fail "the window does not show the outcome ($out/$name-outcome.png)"
    kill -0 "$game" 2>/dev/null || fail "the window closed before a key"
    xdotool key space
    status=0
    wait "$game" || status=$?
    game=""
    [ "$status" -eq 0 ] || fail "salvo --replay ended with status $status"
}

play_out() {  # PATTERN FILE...
    local pattern=$1
    shift
    for _ in $(seq 100); do
        [ -n "$(xdotool search --name '^Salvo' 2>/dev/null)" ] && break
        kill -0 "$game" 2>/dev/null || return 0
        sleep 0.05
    done
    xdotool key 8
    for _ in $(seq 600); do
        grep -qE "$pattern" "$@" 2>/dev/null && break
        kill -0 "$game" 2>/dev/null || return 0
        sleep 0.05
    done
    sleep 0.3
    if kill -0 "$game" 2>/dev/null; then xdotool key space; fi
}
