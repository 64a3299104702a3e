#!/usr/bin/env bash
# End to end: salvo-headless --replay on recordings made to hurt. Repeat counts of a hundred
# million and of 4294967295 readings replay in moments (the time is printed, the outcome
# checked); 60 MB of title clock lines replays under a 1 GB address-space limit, matched,
# without a signal (time and peak memory printed); an escape sequence in a word is printed
# escaped and a 5 MB word briefly; CR line ends, UTF-16 and a missing file are named.
# Usage: replay_bounds.sh PROGRAM_FOLDER RECORDINGS_FOLDER OUTPUT_FOLDER
set -euo pipefail
bin=$1
recordings=$2
out=$3
mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
short=$recordings/1.0.0-short.rec
matched="replay matched: 445 passes, 9 digests equal"

# Replays FILE (under LIMIT kB of address space, if given); sets $status, $took (seconds),
# $peak (kB of resident memory at most) and leaves what it said in FILE.out and FILE.err.
replay() {  # FILE [LIMIT]
    local start=$EPOCHREALTIME
    status=0
    (ulimit -v "${2:-unlimited}" &&
        exec /usr/bin/time -f '%M' -o "$1.peak" "$bin/salvo-headless" --assets "$bin" --replay "$1") \
        >"$1.out" 2>"$1.err" || status=$?
    took=$(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.2f", e - s }')
    peak=$(tail -n 1 "$1.peak")
}

# Repeat counts where the game waits (the title, the second after Esc) cost nothing.
sed 's/^title clock 240 253 /title clock 240 253x100000000 /' "$short" >"$out/title-count.rec"
sed 's/^444 clock 9299 9304 /444 clock 9299 9304x4294967295 /' "$short" >"$out/end-count.rec"
for file in "$out/title-count.rec" "$out/end-count.rec"; do
    ! cmp -s "$file" "$short" || fail "$file: the count did not go in"
    replay "$file"
    [ "$status" -eq 0 ] && [ "$(cat "$file.out")" = "$matched" ] ||
        fail "$file: status $status: $(cat "$file.out" "$file.err")"
    echo "$(basename "$file"): $(cat "$file.out") in $took s"
done

# 60 MB of title clock lines where the title waits: read a line at a time, passed over.
awk 'NR == 3 { for (i = 0; i < 500000; ++i) print "title clock 100x99 100x99 100x99 100x99" \
    " 100x99 100x99 100x99 100x99 100x99 100x99 100x99 100x99 100x99 100x99 100x99 100x99" } 1' \
    "$short" >"$out/large.rec"
size=$(stat -c %s "$out/large.rec")
[ "$size" -gt 60000000 ] || fail "the large recording has only $size bytes"
replay "$out/large.rec" 1000000
[ "$status" -lt 128 ] || fail "60 MB: ended by signal $((status - 128)): $(cat "$out/large.rec.err")"
[ "$status" -eq 0 ] && [ "$(cat "$out/large.rec.out")" = "$matched" ] ||
    fail "60 MB: status $status: $(cat "$out/large.rec.out" "$out/large.rec.err")"
echo "$size bytes under a 1 GB limit: $(cat "$out/large.rec.out") in $took s, at most $peak kB"

# Refusals: status 2, a line naming what is wrong, bad words quoted briefly and escaped.
refused() {  # NAME TEXT_IN_MESSAGE
    replay "$out/$1"
    [ "$status" -eq 2 ] || fail "$1: status $status: $(head -c 300 "$out/$1.err")"
    grep -qF -- "$2" "$out/$1.err" || fail "$1: $(head -c 300 "$out/$1.err")"
    [ "$(wc -c <"$out/$1.err")" -lt 400 ] || fail "$1: $(wc -c <"$out/$1.err") bytes of message"
    ! grep -q $'\x1b' "$out/$1.err" || fail "$1: a raw escape byte in the message"
    echo "$1: $(cat "$out/$1.err")"
}
printf 'salvo-recording 1\nseed 1\ntitle \033[2J\033[31mred\n' >"$out/escape.rec"
refused escape.rec 'unknown word "\x1B[2J\x1B[31mred"'
{ printf 'salvo-recording 1\nseed 1\ntitle clock '; head -c 5000000 /dev/zero | tr '\0' 7; } \
    >"$out/long-word.rec"
refused long-word.rec 'a line longer than 4096 bytes, which no recording holds: "title clock 777'
tr '\n' '\r' <"$short" >"$out/cr.rec"
refused cr.rec 'recording line 1: a CR alone ends a line here'
iconv -f ASCII -t UTF-16 "$short" >"$out/utf16.rec"
refused utf16.rec 'recording line 1: the file starts with the byte-order mark of UTF-16 text'
rm -f "$out/missing.rec"
refused missing.rec "cannot read the recording $out/missing.rec: No such file or directory"
rm -f "$out/large.rec"
