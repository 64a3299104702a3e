#!/usr/bin/env bash
# Builds the page into BUILD/site/: index.html, salvo.js, salvo.wasm, salvo.data and the rest.
# The pictures, sounds and map come from the desktop's Release build in build/ (made here when
# missing); SDL2, SDL2_mixer, SDL2_ttf, FreeType and HarfBuzz from Debian's sources, fetched into
# BUILD/sources/ and compiled in BUILD once.
# Usage: scripts/web/build.sh [BUILD]   (default build-web)
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${1:-build-web}"
jobs="$(nproc)"
# emcc runs node with acorn and friends from Debian's node modules, whichever node is first on
# the PATH; its start-up check of the tools, made on every call, only costs time here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EMCC_SKIP_SANITY_CHECK=1
source scripts/compiler-cache.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build -j"$jobs" --target assets

scripts/web/fetch-sources.sh "$build/sources"
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DSALVO_WEB_SOURCES="$PWD/$build/sources/src" -DSALVO_ASSET_DIR="$PWD/build/bin" >/dev/null
cmake --build "$build" -j"$jobs"
