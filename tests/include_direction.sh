#!/usr/bin/env bash
# Includes point down, and no two folders include each other. Every top folder of src/ has a
# level, from the programs' mains at the top to the platform at the bottom: a file may include
# its own level and the levels below, never one above; and the folders' includes, sub-folders
# counted apart, may not run in a circle (two folders including each other is the shortest).
# A folder missing from the table fails as well, so that a new one takes its level on purpose.
# Usage: include_direction.sh SRC_FOLDER
set -euo pipefail
src=${1:?usage: include_direction.sh SRC_FOLDER}
cd "$src"

# Top folder and level; "." holds the programs' mains, program/ the real program's runs,
# server/ the match server; net/ the network protocol's messages, for the server and the game.
levels='. 0
program 0
server 0
replay 1
headless 1
shell 2
input 3
match 4
units 5
shots 5
records 6
world 7
gfx 7
audio 7
recording 8
net 8
platform 9
common 9'

# One line per include of a file of the game: "FILE:LINE FROM_FOLDER TO_FOLDER".
includes=$(grep -rn -E --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' . | LC_ALL=C sort |
    sed -E 's|^\./(([^:]*)/[^/:]+):([0-9]+):[^"]*"(.*)/[^/"]+".*|\1:\3 \2 \4|; s|^\./([^/:]+):([0-9]+):[^"]*"(.*)/[^/"]+".*|\1:\2 . \3|' ||
    true)

awk -v levels="$levels" '
function top(folder) { sub(/\/.*/, "", folder); return folder }
BEGIN {
    n = split(levels, rows, "\n")
    for (i = 1; i <= n; ++i) { split(rows[i], f, " "); level[f[1]] = f[2] }
}
NF == 3 {
    where = $1; from = $2; to = $3
    if (!(top(from) in level)) { print "FAIL: " where ": folder " from " has no level"; bad = 1 }
    if (!(top(to) in level)) { print "FAIL: " where ": folder " to " has no level"; bad = 1 }
    ++count
    if (from == to || !(top(from) in level) || !(top(to) in level)) next
    if (level[top(to)] < level[top(from)]) {
        print "FAIL: " where ": " from "/ includes " to "/, which lies above it"
        bad = 1
    }
    if (!((from, to) in edge)) edge[from, to] = where
    node[from] = 1; node[to] = 1
}
END {
    # Which folder reaches which through includes; a folder reaching itself closes a circle.
    for (e in edge) { split(e, p, SUBSEP); reach[p[1], p[2]] = 1 }
    for (k in node) for (i in node) if ((i, k) in reach) for (j in node)
        if ((k, j) in reach) reach[i, j] = 1
    for (a in node) for (b in node) {
        if (a >= b || !((a, b) in reach) || !((b, a) in reach)) continue
        how = ((a, b) in edge) && ((b, a) in edge) ? \
            " (" edge[a, b] " and " edge[b, a] ")" : " through other folders"
        print "FAIL: " a "/ and " b "/ include each other" how
        bad = 1
    }
    if (bad) exit 1
    for (a in node) ++folders
    print count " includes between " folders " folders, all pointing down"
}' <<<"$includes"
