#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, when some are missing.
# Usage: scripts/install-deps.sh [run|test]
set -euo pipefail

run_packages=(cmake g++ pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
              timgm6mb-soundfont fonts-dejavu-core nlohmann-json3-dev libgtest-dev libgmock-dev
              libbenchmark-dev povray)
test_packages=(xvfb xdotool x11-apps imagemagick clang)

wanted=("${run_packages[@]}")
if [ "${1:-run}" = test ]; then wanted+=("${test_packages[@]}"); fi

missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
