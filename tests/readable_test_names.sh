#!/usr/bin/env bash
# Every test ctest lists has a readable name. A parameterised test whose parameter has no
# printer is listed with the parameter's raw bytes ("12-byte object <76-02 D6-01 ...>"), and
# where those bytes hold a pointer the name changes from one build to the next.
# Usage: readable_test_names.sh CTEST BUILD_FOLDER
set -euo pipefail
list=$("$1" --test-dir "$2" -N)
raw=$(grep -E 'byte object <' <<<"$list" || true)
if [ -n "$raw" ]; then
    echo "FAIL: tests listed with raw bytes; give their parameter a PrintTo:" >&2
    echo "$raw" >&2
    exit 1
fi
echo "$(grep -c 'Test *#' <<<"$list") tests, all listed by readable names"
