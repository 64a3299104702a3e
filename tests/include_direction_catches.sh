#!/usr/bin/env bash
# The include check fails where it should: on a small tree with an include pointing up, two
# folders including each other and a folder without a level, it names each; the same tree
# without them passes.
# Usage: include_direction_catches.sh CHECKER WORK_FOLDER
set -euo pipefail
checker=$1
work=$2
rm -rf "$work"
mkdir -p "$work"/{shell,units,world,gfx,extra}
echo '#include "units/robot.h"' >"$work/shell/form.h"        # down: fine
echo '#include "world/map.h"' >"$work/units/robot.h"         # down: fine
echo '#include "gfx/picture.h"' >"$work/world/map.h"         # across its level: fine alone
echo '// no includes' >"$work/gfx/picture.h"

"$checker" "$work" >/dev/null || { echo "FAIL: a clean tree was refused" >&2; exit 1; }

echo '#include "shell/form.h"' >>"$work/units/robot.h"       # up
echo '#include "world/map.h"' >"$work/gfx/picture.h"         # back: a circle
echo '#include "gfx/picture.h"' >"$work/extra/thing.h"       # a folder with no level
if out=$("$checker" "$work"); then
    echo "FAIL: the broken tree passed" >&2
    exit 1
fi
status=0
for expected in 'units/robot.h:2: units/ includes shell/, which lies above it' \
                'gfx/ and world/ include each other (gfx/picture.h:1 and world/map.h:1)' \
                'extra/thing.h:1: folder extra has no level'; do
    grep -qF "$expected" <<<"$out" || { echo "FAIL: not reported: $expected" >&2; status=1; }
done
[ $status -eq 0 ] && echo "the check names the upward include, the circle and the stray folder"
exit $status
