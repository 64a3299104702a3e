#!/usr/bin/env bash
# The page's folder: what a player downloads, gzip-compressed as a web server sends it, stays
# within 5 MB; the game links the real SDL2_mixer and SDL2_ttf. Emscripten's JavaScript library
# of the old SDL defines Mix_* and TTF_* functions too, and would stand in silently for any
# that the build failed to link.
# Usage: site_check.sh SITE
set -euo pipefail
site="$1"
limit=$((5 * 1024 * 1024))
total=0
for file in index.html salvo.css salvo-page.js salvo-storage.js salvo-data.js salvo.js salvo.wasm \
    salvo.data; do
    raw=$(stat -c %s "$site/$file")
    packed=$(gzip -9 -c "$site/$file" | wc -c)
    printf '%-16s %9d bytes, %9d gzipped\n' "$file" "$raw" "$packed"
    total=$((total + packed))
done
echo "the page downloads $total bytes gzipped (limit $limit)"
[ "$total" -le "$limit" ] || { echo "FAILED: more than 5 MB" >&2; exit 1; }
for program in salvo.js salvo-headless.js; do
    stand_ins=$(grep -o 'function _\(Mix\|TTF\|IMG\)_[A-Za-z_]*' "$site/$program" | sort -u || true)
    if [ -n "$stand_ins" ]; then
        echo "FAILED: $program uses emscripten's stand-ins: $stand_ins" >&2
        exit 1
    fi
done
echo "ok: SDL2_mixer and SDL2_ttf are the real ones in both programs"
