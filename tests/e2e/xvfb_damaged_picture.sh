#!/usr/bin/env bash
# End to end: the real salvo on a virtual X server, in a program folder whose status bar
# picture claims 12,451,955 rows. It must stop at once with status 1 and a message naming the
# file and the size it claims, instead of reserving gigabytes for the rows.
# Usage: xvfb_damaged_picture.sh SALVO ASSET_FOLDER OUTPUT_FOLDER
set -euo pipefail
salvo=$1
assets=$2
out=$3
rm -rf "$out"
mkdir -p "$out/program"
folder="$out/program"

# The program folder: the program, the map, the pictures and the sounds.
cp "$salvo" "$folder/"
find "$assets" -maxdepth 1 -type f \( -name '*.bmp' -o -name 'map1.txt' \) -exec cp {} "$folder/" \;
[ -d "$assets/Audio" ] && cp -r "$assets/Audio" "$folder/"
# Bytes 22 to 25 of a bitmap hold its height: 12451955 = 0x00BE0073.
printf '\x73\x00\xbe\x00' | dd of="$folder/barra.bmp" bs=1 seek=22 conv=notrunc status=none

. "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1280x1024 "$out/xvfb.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
status=0
# A regression must not take the machine's memory with it: 8 GB of address space at most.
(ulimit -v 8000000; SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 timeout 60 "$folder/salvo") \
    >"$out/salvo.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "salvo ended with status $status, not 1: $(cat "$out/salvo.log")"
grep -q "barra.bmp: it claims 640 x 12451955 pixels" "$out/salvo.log" ||
    fail "the message does not name the picture and its size: $(cat "$out/salvo.log")"
rm -rf "$folder"
echo "refused: $(cat "$out/salvo.log")"
