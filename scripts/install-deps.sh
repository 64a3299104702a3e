#!/usr/bin/env bash
# Installs the Debian packages the game, its build and its tests use, when some are missing,
# then checks the system files they read by path.
# Usage: scripts/install-deps.sh [run|test|web]
set -euo pipefail

mode="${1:-run}"
case "$mode" in
    run | test | web) ;;
    *) echo "usage: $0 [run|test|web]" >&2; exit 2 ;;
esac

# Packages are installed without their recommendations, so everything used is named here,
# also what elsewhere comes only as a recommendation: make (of cmake, which generates
# Makefiles) and povray-includes (of povray; shapes.inc and the other scene includes).
# libfluidsynth3 synthesises the song for SDL2_mixer with the TimGM6mb soundfont.
run_packages=(cmake make g++ pkg-config libsdl2-dev libsdl2-mixer-dev libfluidsynth3
              libsdl2-ttf-dev libsdl2-image-dev timgm6mb-soundfont fonts-dejavu-core
              nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
              povray povray-includes)
run_packages+=(libx11-dev)  # the display probe asks the X server itself
# The recordings' number text: fast_float reads floats, {fmt} writes them (both headers only).
run_packages+=(libfast-float-dev libfmt-dev)
# The match server and the game's link to it: Boost.Beast on Boost.Asio (headers only).
run_packages+=(libboost-dev)
# xwd comes from x11-apps; convert and compare from imagemagick; jq reads the runner's JSON.
# libclang-rt-14-dev holds libFuzzer and clang's sanitizer run-times (only a recommendation).
test_packages=(xvfb xdotool x11-apps imagemagick clang libclang-rt-14-dev jq)
# The package test: cpack computes the dependencies with dpkg-shlibdeps (dpkg-dev) and the
# package is checked with lintian, desktop-file-validate and appstreamcli.
test_packages+=(dpkg-dev lintian desktop-file-utils appstream)
# The window manager test runs openbox, asks it to close the window with wmctrl and reads
# window properties with xprop (x11-utils); ss (iproute2) tells whether the game holds a
# connection to the X server.
test_packages+=(openbox wmctrl x11-utils iproute2)
# The match servers' end-to-end test puts two of them behind haproxy.
test_packages+=(haproxy)

# The page (./run web, and ./test's web stage): emscripten compiles it; dpkg-dev unpacks the
# libraries' Debian sources (apt-get source); fluidsynth renders the song and oggenc
# (vorbis-tools) compresses it; pyftsubset (fonttools) keeps of the font the letters
# the game writes; Chromium runs the page in the tests, driven from node.
web_packages=(emscripten dpkg-dev fluidsynth vorbis-tools fonttools chromium nodejs)

# Files read by path, each with the package that provides it.
run_files=(
    "/usr/share/povray-3.7/include/shapes.inc povray-includes"
    "/usr/share/povray-3.7/include/transforms.inc povray-includes"
    "/usr/share/sounds/sf2/TimGM6mb.sf2 timgm6mb-soundfont"
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf fonts-dejavu-core"
    "/usr/include/boost/beast/websocket.hpp libboost-dev"
)
test_files=(
    "/usr/bin/convert imagemagick"
    "/usr/bin/compare imagemagick"
    "/usr/bin/dpkg-shlibdeps dpkg-dev"
    "/etc/xdg/openbox/rc.xml openbox"
    "/usr/sbin/haproxy haproxy"
)

web_files=(
    "/usr/share/emscripten/tools/file_packager.py emscripten"
    "/usr/bin/dpkg-source dpkg-dev"
    "/usr/bin/fluidsynth fluidsynth"
    "/usr/bin/oggenc vorbis-tools"
    "/usr/bin/pyftsubset fonttools"
    "/usr/bin/chromium chromium"
)

wanted=("${run_packages[@]}")
files=("${run_files[@]}")
if [ "$mode" = test ]; then
    wanted+=("${test_packages[@]}")
    files+=("${test_files[@]}")
fi
if [ "$mode" = test ] || [ "$mode" = web ]; then
    wanted+=("${web_packages[@]}")
    files+=("${web_files[@]}")
    # npm installs the test's browser driver; it comes with some builds of nodejs already.
    if [ "$mode" = test ] && ! command -v npm >/dev/null; then wanted+=(npm); fi
fi

missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    # A freshly booted machine often runs its daily apt jobs: wait for their lock, not fail.
    lock=(-o DPkg::Lock::Timeout=300)
    "${sudo_cmd[@]}" apt-get "${lock[@]}" update -qq
    "${sudo_cmd[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

# A package can be installed while a file of it is not there (removed by hand, or left out
# by the system's dpkg path filters); say so now rather than inside a render or at start-up.
for entry in "${files[@]}"; do
    file="${entry% *}"
    package="${entry##* }"
    if [ ! -e "$file" ]; then
        echo "install-deps: $file is missing; it comes with the package $package" >&2
        exit 1
    fi
done
