#!/usr/bin/env bash
# Serves the page's folder on this machine alone: http://127.0.0.1:PORT/
# Usage: scripts/web/serve.sh SITE_FOLDER [PORT]   (default 8080)
set -euo pipefail
site="${1:?usage: $0 SITE_FOLDER [PORT]}"
port="${2:-8080}"
echo "Salvo in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
