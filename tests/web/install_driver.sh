#!/usr/bin/env bash
# Installs puppeteer-core, at the version package-lock.json names, into FOLDER/node_modules;
# again only when the lock file changes. puppeteer-core brings no browser: Debian's is used.
# Usage: install_driver.sh FOLDER
set -euo pipefail
folder="$1"
here="$(cd "$(dirname "$0")" && pwd)"
stamp="$folder/lock.sha256"
wanted="$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ] && [ -d "$folder/node_modules" ]; then
    exit 0
fi
mkdir -p "$folder"
cp "$here/package.json" "$here/package-lock.json" "$folder/"
(cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
echo "$wanted" >"$stamp"
