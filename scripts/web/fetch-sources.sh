#!/usr/bin/env bash
# Unpacks Debian's sources of SDL2, SDL2_mixer, SDL2_ttf, FreeType and HarfBuzz into FOLDER,
# once: a stamp names what was fetched, and a second call with the same list does nothing.
# apt-get reads a sources list of our own (one deb-src line, the same suite as the machine's)
# with its own package lists under FOLDER, so the machine's apt set-up is left as it is.
# Usage: scripts/web/fetch-sources.sh FOLDER
set -euo pipefail

mkdir -p "${1:?usage: $0 FOLDER}"
folder="$(cd "$1" && pwd)"  # apt reads a relative path as one under /etc/apt
packages=(libsdl2 libsdl2-mixer libsdl2-ttf freetype harfbuzz)
stamp="$folder/fetched.stamp"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]}" ]; then exit 0; fi

mkdir -p "$folder/apt/lists/partial"
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:?no release name in /etc/os-release}")"
echo "deb-src http://deb.debian.org/debian $suite main" >"$folder/apt/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$folder/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$folder/apt/lists" -o Debug::NoDropPrivs=1
             -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -qq update
rm -rf "$folder/src" && mkdir -p "$folder/src"
(cd "$folder/src" && apt-get "${apt_options[@]}" -qq source "${packages[@]}" >/dev/null)
echo "${packages[*]}" >"$stamp"
