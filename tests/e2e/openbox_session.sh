# Sourced by the end-to-end tests under a real window manager, after xvfb_server.sh and
# start_xvfb. Needs $out, $convert, $compare and fail() from the sourcing script.
#   start_openbox        starts openbox, and xmessage titled "other": another application to
#                        take the focus from the game. Both end on exit, with the server.
#   shot FILE            the whole screen as a picture.
#   differing A B        the number of pixels that differ (2% fuzz) between two pictures.
#   window_id, other_id  the X window of the game, and of the other application.
wm=""
other=""
openbox_cleanup() {
    [ -n "$other" ] && kill "$other" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    xvfb_cleanup
}
trap openbox_cleanup EXIT

start_openbox() {
    openbox --config-file /etc/xdg/openbox/rc.xml >"$out/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
    wmctrl -m >/dev/null 2>&1 || fail "openbox did not start: $(cat "$out/openbox.log")"
    xmessage -geometry 300x100+20+20 -title other "another application" 2>/dev/null &
    other=$!
}

shot() { xwd -root -silent | "$convert" xwd:- "$1"; }
differing() {
    local result
    result=$("$compare" -metric AE -fuzz 2% "$1" "$2" null: 2>&1 || true)
    awk -v n="${result%% *}" 'BEGIN {printf "%d\n", n}'  # compare may write 1.9e+06
}
window_id() { xdotool search --name '^Salvo$' 2>/dev/null | head -n 1 || true; }
other_id() { xdotool search --name '^other$' 2>/dev/null | head -n 1 || true; }
