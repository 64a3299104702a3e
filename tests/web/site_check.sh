#!/usr/bin/env bash
# The page's folder: what a player downloads, gzip-compressed as a web server sends it, stays
# within 5 MB, counted twice: each file gzipped here, and what scripts/web/serve.sh really sends
# a browser that accepts gzip. The game links the real SDL2_mixer and SDL2_ttf. Emscripten's
# JavaScript library of the old SDL defines Mix_* and TTF_* functions too, and would stand in
# silently for any that the build failed to link.
# Usage: site_check.sh SITE
set -euo pipefail
site="$1"
here="$(cd "$(dirname "$0")" && pwd)"
limit=$((5 * 1024 * 1024))
# Everything the page loads on a first visit, the service worker's files included.
files=(index.html salvo.css salvo-page.js salvo-storage.js salvo-files.json salvo-data.js
       salvo.js salvo.wasm salvo.data salvo.webmanifest salvo-sw.js icon-192.png icon-512.png)
total=0
for file in "${files[@]}"; do
    raw=$(stat -c %s "$site/$file")
    packed=$(gzip -9 -c "$site/$file" | wc -c)
    printf '%-18s %9d bytes, %9d gzipped\n' "$file" "$raw" "$packed"
    total=$((total + packed))
done
echo "the page downloads $total bytes gzipped (limit $limit)"
[ "$total" -le "$limit" ] || { echo "FAILED: more than 5 MB" >&2; exit 1; }

# The same files from the local server, as a browser asks for them.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$here/../../scripts/web/serve.sh" "$site" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    curl --noproxy '*' -s -o /dev/null "http://127.0.0.1:$port/" && break
    sleep 0.1
done
sent=0
for file in "${files[@]}"; do
    headers=$(curl --noproxy '*' -s -H 'Accept-Encoding: gzip' -D - -o /dev/null \
        -w 'bytes %{size_download}\n' "http://127.0.0.1:$port/$file")
    bytes=$(sed -n 's/^bytes //p' <<<"$headers")
    case "$file" in
        *.png) ;;  # compressed already: sent as it is
        *) grep -qi '^Content-Encoding: gzip' <<<"$headers" ||
               { echo "FAILED: serve.sh sent $file uncompressed" >&2; exit 1; } ;;
    esac
    sent=$((sent + bytes))
done
echo "serve.sh sends the page in $sent bytes, gzip-compressed"
[ "$sent" -le "$limit" ] || { echo "FAILED: serve.sh sends more than 5 MB" >&2; exit 1; }

for program in salvo.js salvo-headless.js; do
    stand_ins=$(grep -o 'function _\(Mix\|TTF\|IMG\)_[A-Za-z_]*' "$site/$program" | sort -u || true)
    if [ -n "$stand_ins" ]; then
        echo "FAILED: $program uses emscripten's stand-ins: $stand_ins" >&2
        exit 1
    fi
done
echo "ok: SDL2_mixer and SDL2_ttf are the real ones in both programs"
