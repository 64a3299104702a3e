# Helpers for end-to-end tests on a 1280 x 1024 screen, where the game is doubled below a
# 32-row bar: a game pixel (x, y) is the screen pixel (2x, 2y + 32). Needs $convert, $game and
# fail() from the sourcing script.

shot() { xwd -root -silent | "$convert" xwd:- "$1"; }

white_pixels() {  # FILE X Y W H (game pixels): count of pure white screen pixels there
    "$convert" "$1" -crop "$((2 * $4))x$((2 * $5))+$((2 * $2))+$((2 * $3 + 32))" txt:- |
        grep -c '#FFFFFF' || true
}

# Waits up to 10 s for the title's credit text in white at (280, 40); saves the last shot in
# FILE. Fails when the game ends first; returns 1 when the title never came.
wait_for_title() {  # FILE
    for _ in $(seq 100); do
        shot "$1"
        [ "$(white_pixels "$1" 280 40 100 16)" -gt 20 ] && return 0
        kill -0 "$game" 2>/dev/null || fail "salvo ended on the title: $(cat "$out/salvo.log")"
        sleep 0.1
    done
    return 1
}
