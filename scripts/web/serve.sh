#!/usr/bin/env bash
# Serves the page's folder on this machine alone, gzip-compressed: http://127.0.0.1:PORT/
# Usage: scripts/web/serve.sh SITE_FOLDER [PORT]   (default 8080)
set -euo pipefail
site="${1:?usage: $0 SITE_FOLDER [PORT]}"
port="${2:-8080}"
exec python3 "$(dirname "$0")/serve.py" "$site" "$port"
