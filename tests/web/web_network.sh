#!/usr/bin/env bash
# Network matches from the page: salvo-server publishes the page and its matches on one port
# (--site), and serves the page's files as a browser needs them; headless Chromium hosts a
# match that the desktop game joins on a virtual X server, orders given on both sides, then
# two pages play one (tests/web/network.js). All
# recordings of each match (the pages', the desktop's, the server's) agree digest for digest,
# and replay with every digest equal on the desktop and in the page.
# Usage: web_network.sh SITE DESKTOP_BIN WORK NODE_FOLDER
set -euo pipefail
site="$1" bin="$2" work="$3" node_folder="$4"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work" && mkdir -p "$work/server"

"$here/install_driver.sh" "$node_folder"
# Where the robots stand at the start: the page clicks one of blue's.
"$bin/salvo-headless" --assets "$bin" --passes 1 --state "$work/start.json" >/dev/null

# The desktop game's screen: 640 x 480, a game pixel a screen pixel, for xdotool's clicks.
. "$here/../e2e/xvfb_server.sh"
start_xvfb 640x480 "$work/xvfb.log"

. "$here/../e2e/network_helpers.sh"
trap 'end_started; xvfb_cleanup' EXIT
start_listening "the server" "$work/server.log" "$bin/salvo-server" --port 0 --site "$site" \
    --recordings "$work/server" --match-seconds 20
server=$listener
base="http://127.0.0.1:$port"
echo "salvo-server publishes $site and its matches at $base"

# The files as a browser asks for them: the types it insists on, gzip where it pays.
while read -r file type zipped; do
    headers=$(curl --noproxy '*' -s -H 'Accept-Encoding: gzip' -D - -o "$work/got" "$base/$file")
    grep -qiF "Content-Type: $type" <<<"$headers" ||
        { echo "FAILED: $file is not sent as $type: $headers" >&2; exit 1; }
    if [ "$zipped" = yes ]; then
        grep -qi '^Content-Encoding: gzip' <<<"$headers" ||
            { echo "FAILED: $file is sent uncompressed" >&2; exit 1; }
        gzip -dc "$work/got" | cmp -s - "$site/$file" ||
            { echo "FAILED: $file gzipped is not the file" >&2; exit 1; }
    else
        cmp -s "$work/got" "$site/$file" || { echo "FAILED: $file differs" >&2; exit 1; }
    fi
    echo "ok: $file as $type (gzipped: $zipped)"
done <<'FILES'
index.html text/html yes
salvo.js text/javascript yes
salvo.wasm application/wasm yes
salvo.data application/octet-stream yes
salvo-sw.js text/javascript yes
salvo.webmanifest application/manifest+json yes
icon-192.png image/png no
FILES
# A file changed after its gzip copy was made: the server sends the file, not the old copy.
cp -r "$site" "$work/site"
printf '\n' >>"$work/site/salvo-page.js"
touch -d '+2 seconds' "$work/site/salvo-page.js"
start_listening "the server of the changed site" "$work/stale.log" \
    "$bin/salvo-server" --port 0 --site "$work/site"
curl --noproxy '*' -s --compressed -o "$work/got" "http://127.0.0.1:$port/salvo-page.js"
end_processes "$listener"
cmp -s "$work/got" "$work/site/salvo-page.js" ||
    { echo "FAILED: the server sent an old gzip copy of a changed file" >&2; exit 1; }
echo "ok: a file newer than its gzip copy is sent as it is now"

NODE_PATH="$node_folder/node_modules" node "$here/network.js" "$base" "$bin" "$work" \
    "$work/start.json"

# SIGTERM, then 10 s for the server to close (past that it is killed, with a note): its
# recordings are whole.
end_processes "$server"

# Every recording of a match: the same commands, digests and end, line for line (the side
# each player took is theirs alone), and each one replayed on the desktop where it can be.
python3 - "$work" <<'PY'
import glob, os, re, sys
work = sys.argv[1]
server = sorted(glob.glob(os.path.join(work, 'server', '*.rec')), key=os.path.getmtime)
print('the server kept %d recordings' % len(server))
matches = [('page and desktop', ['page-host.rec', 'desktop.rec']),
           ('two pages', ['pages-host.rec', 'pages-join.rec'])]
failed = False
if len(server) != len(matches):
    print('FAILED: the server kept %d recordings, not %d' % (len(server), len(matches)))
    sys.exit(1)
def body(text):
    return [l for l in text.splitlines() if not l.startswith(('salvo-recording', 'versus'))]
for (what, names), server_file in zip(matches, server):
    files = [os.path.join(work, n) for n in names] + [server_file]
    bodies = [body(open(f).read()) for f in files]
    digests = [l for l in bodies[0] if re.match(r'^\d+ (digest|end) ', l)]
    same = all(b == bodies[0] for b in bodies)
    ends = [l for l in bodies[0] if re.match(r'^\d+ end [0-9a-f]{16}$', l)]
    print(('ok: ' if same and ends else 'FAILED: ') + what + ': %d recordings agree line '
          'for line, %d digests and the end %s' % (len(files), len(digests),
                                                    ends[0] if ends else 'missing'))
    failed |= not (same and ends)
sys.exit(1 if failed else 0)
PY

# Each one replayed on the desktop, digest for digest.
for rec in "$work"/page-host.rec "$work"/desktop.rec "$work"/pages-*.rec "$work"/server/*.rec; do
    verdict="$("$bin/salvo-headless" --assets "$bin" --replay "$rec" 2>&1)" ||
        { echo "FAILED: $rec: $verdict" >&2; exit 1; }
    echo "$(basename "$rec") on the desktop: $verdict"
    case "$verdict" in "replay matched: "*) ;; *) echo "FAILED: $rec replays differently" >&2; exit 1 ;; esac
done

# And in the page, whose replayer is the same program built for the browser.
server_recordings=()
for rec in "$work"/server/*.rec; do server_recordings+=("server/$(basename "$rec")"); done
NODE_PATH="$node_folder/node_modules" node "$here/network_replays.js" "$site" "$work" \
    page-host.rec desktop.rec pages-join.rec "${server_recordings[@]}"
