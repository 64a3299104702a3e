#!/usr/bin/env bash
# Runs one of the page's tests in node, with puppeteer-core installed into NODE_FOLDER first.
# Usage: node_test.sh NODE_FOLDER SCRIPT.js ARGS...
set -euo pipefail
node_folder="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install_driver.sh" "$node_folder"
NODE_PATH="$node_folder/node_modules" exec node "$@"
