#!/usr/bin/env bash
# End to end: the Debian package. cpack makes salvo_VERSION_ARCH.deb from the build; its files
# are the program, every generated data file, the launcher, the desktop entry, the icons, the
# AppStream description, the manual page and the copyright; it depends on the package of every
# library the program loads and on the soundfont and the font it reads by path; lintian finds
# no error and the desktop entry and the AppStream file validate. Then the package is installed
# (dpkg -i when run as root and no salvo package is installed yet; otherwise extracted into a
# temporary root), the installed game shows its title on a virtual X server, drawn from the
# installed data, and ends on Esc; removing the package leaves none of its files behind.
# Usage: package.sh BUILD_FOLDER VERSION OUTPUT_FOLDER
set -euo pipefail
build=$1
version=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
convert=/usr/bin/convert
compare=/usr/bin/compare

app_id=example.salvo.Salvo
arch=$(dpkg --print-architecture)
deb="$out/salvo_${version}_${arch}.deb"
work=$(mktemp -d)
installed=""  # set while this test has the package installed with dpkg
. "$(dirname "$0")/xvfb_server.sh"
. "$(dirname "$0")/network_helpers.sh"
cleanup() {
    xvfb_cleanup
    end_started
    [ -z "$installed" ] || dpkg --purge salvo >>"$out/dpkg.log" 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# ---- the package and what it holds ------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$out/cpack.log")"
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$out")"
# cpack builds what the package holds in the open, and nothing else: no test, no benchmark.
grep -q 'Built target salvo$' "$out/cpack.log" ||
    fail "cpack does not show the build's progress: $(cat "$out/cpack.log")"
! grep -qE 'salvo_tests|server_tests|asset_tests|salvo_bench|x_grab_state|salvo-random-script' "$out/cpack.log" ||
    fail "cpack builds what the package does not hold: $(cat "$out/cpack.log")"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = salvo ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "the package is for $(field Architecture)"
[ "$(field Section)" = games ] || fail "the package's section is $(field Section)"

# Every path in the package, without the leading "./"; directories end in "/".
dpkg-deb -c "$deb" | awk '{ sub(/^\.\//, "", $6); print $6 }' | sed '/^$/d' | sort >"$out/contents"
expected=(usr/games/salvo usr/lib/salvo/salvo usr/games/salvo-headless usr/lib/salvo/salvo-headless
          usr/games/salvo-server usr/lib/salvo/salvo-server
          "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml"
          usr/share/man/man6/salvo.6.gz usr/share/man/man6/salvo-headless.6.gz
          usr/share/man/man6/salvo-server.6.gz
          usr/share/doc/salvo/copyright usr/share/doc/salvo/changelog.gz)
for size in 128 64 48 32; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/salvo.png"); done
# Every data file the build generated for the game.
while IFS= read -r data; do
    expected+=("usr/lib/salvo/$data")
done < <(cd "$build/bin" && find . \( -name map1.txt -o -name '*.bmp' -o -name '*.wav' \
                                      -o -name '*.mid' \) -printf '%P\n')
[ "${#expected[@]}" -gt 40 ] || fail "the build's program folder holds too few data files"
printf '%s\n' "${expected[@]}" | sort >"$out/expected"
grep -v '/$' "$out/contents" | diff -u "$out/expected" - >"$out/contents.diff" ||
    fail "the package's files are not the game's: $(cat "$out/contents.diff")"

root="$work/root"  # the package's files, for the checks and, when not root, to play
dpkg-deb -x "$deb" "$root"
[ "$(readlink "$root/usr/games/salvo")" = ../lib/salvo/salvo ] ||
    fail "the launcher does not lead to the program: $(readlink "$root/usr/games/salvo")"
[ -x "$root/usr/lib/salvo/salvo" ] || fail "the program is not executable"
[ "$(readlink "$root/usr/games/salvo-headless")" = ../lib/salvo/salvo-headless ] ||
    fail "the replay launcher does not lead to the runner: $(readlink "$root/usr/games/salvo-headless")"
[ "$(readlink "$root/usr/games/salvo-server")" = ../lib/salvo/salvo-server ] ||
    fail "the server's launcher does not lead to it: $(readlink "$root/usr/games/salvo-server")"
zcat "$root/usr/share/man/man6/salvo-server.6.gz" | grep -q "^\.TH SALVO\\\\-SERVER 6 .*\"Salvo $version\"" ||
    fail "salvo-server.6.gz is not the server's manual page"
for size in 128 64 48 32; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/salvo.png"
    [ "$(/usr/bin/identify -format '%wx%h' "$icon")" = "${size}x${size}" ] ||
        fail "the ${size}x${size} icon is $(/usr/bin/identify -format '%wx%h' "$icon")"
done
zcat "$root/usr/share/man/man6/salvo.6.gz" >"$out/salvo.6"
grep -q "^\.TH SALVO 6 .*\"Salvo $version\"" "$out/salvo.6" || fail "salvo.6.gz is not the game's manual page"
grep -qx '\.I /usr/lib/salvo/' "$out/salvo.6" ||
    fail "the manual page does not name the data folder: $(grep -A1 '^\.SH FILES' "$out/salvo.6")"
grep -qx 'Categories=Game;StrategyGame;' "$root/usr/share/applications/$app_id.desktop" ||
    fail "the desktop entry is not in the game categories"
grep -qx 'Exec="/usr/games/salvo"' "$root/usr/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not run /usr/games/salvo"

# Depends: the package of each library the program loads, the soundfont and the font.
depends=$(field Depends)
names=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in timgm6mb-soundfont fonts-dejavu-core; do
    grep -qx "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
libraries=$(for program in salvo salvo-server; do
    readelf -d "$root/usr/lib/salvo/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
done | sort -u)
[ -n "$libraries" ] || fail "readelf names no library of the program"
for library in $libraries; do
    owners=$(dpkg -S "*/$library" 2>/dev/null | grep -v '^diversion by' | sed 's/: .*//' |
             tr ',' '\n' | sed 's/^ *//; s/:.*//; /^$/d' | sort -u)
    [ -n "$owners" ] || fail "no installed package holds $library"
    grep -qxF -f <(echo "$owners") <<<"$names" ||
        fail "Depends names no package holding $library ($(echo $owners)): $depends"
done

# ---- the checkers ------------------------------------------------------------------------
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" >"$out/desktop.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$out/desktop.log")"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    >"$out/appstream.log" 2>&1 || fail "appstreamcli validate: $(cat "$out/appstream.log")"
lintian --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || true
! grep -q '^E: ' "$out/lintian.log" || fail "lintian finds errors: $(grep '^E: ' "$out/lintian.log")"
grep -q '^W: ' "$out/lintian.log" &&
    echo "lintian warnings (not errors): $(grep '^W: ' "$out/lintian.log")" >&2

# ---- installed, the game starts to its title and ends on Esc -----------------------------
status=$(dpkg-query -W -f='${db:Status-Status}' salvo 2>/dev/null || echo not-installed)
if [ "$(id -u)" -eq 0 ] && [ "$status" = not-installed ]; then
    # One test at a time installs the package on this machine; dpkg may be busy with apt.
    exec 9>/tmp/salvo-package-test.lock
    flock 9
    for _ in $(seq 30); do
        installed=yes
        dpkg -i "$deb" >>"$out/dpkg.log" 2>&1 && break
        installed=""
        grep -q 'lock' "$out/dpkg.log" || fail "dpkg -i failed: $(cat "$out/dpkg.log")"
        sleep 2
    done
    [ -n "$installed" ] || fail "dpkg -i: $(cat "$out/dpkg.log")"
    system=""
    echo "installed with dpkg -i"
else
    system=$root
    echo "extracted into $root (dpkg -i needs root and no salvo package installed: $status)"
fi
folder="$system/usr/lib/salvo"

home="$work/home"  # the game leaves nothing behind here either
mkdir -p "$home"
# The installed runner (which replays recorded matches) finds the installed data by itself.
"$system/usr/games/salvo-headless" --version | grep -qx "salvo-headless $version" ||
    fail "the installed salvo-headless does not answer --version"
"$system/usr/games/salvo-headless" --passes 1 --png "title:$out/title.png" >/dev/null ||
    fail "the installed salvo-headless cannot draw the title from its data folder"
# The installed match server answers, listens on this machine and stops on SIGTERM.
"$system/usr/games/salvo-server" --version | grep -qx "salvo-server $version" ||
    fail "the installed salvo-server does not answer --version"
start_listening "the installed salvo-server" "$out/server.log" "$system/usr/games/salvo-server" --port 0
kill -TERM "$listener"
expect_end "$listener" "the installed salvo-server, on SIGTERM," "$out/server.log" 10
start_xvfb 640x480 "$out/xvfb.log" || fail "Xvfb did not start"
(cd / && HOME="$home" SDL_AUDIODRIVER=dummy SALVO_NO_MESSAGE_BOX=1 \
    exec "$system/usr/games/salvo") >"$out/salvo.log" 2>&1 &
game=$!
shown=""
for _ in $(seq 100); do
    if xwd -root -silent 2>/dev/null | "$convert" xwd:- "$out/screen.png" 2>/dev/null; then
        result=$("$compare" -metric AE "$out/screen.png" "$out/title.png" null: 2>&1 || true)
        [ "${result%% *}" = 0 ] && { shown=yes; break; }
    fi
    kill -0 "$game" 2>/dev/null || fail "the installed game ended: $(cat "$out/salvo.log")"
    sleep 0.1
done
[ -n "$shown" ] || fail "the installed game shows no title screen; the game: $(game_state)"
quit_game 3 || fail "Esc did not end the installed game cleanly: $(cat "$out/salvo.log")"
stop_xvfb
[ -z "$(ls -A "$home")" ] || fail "the game left files in its home: $(ls -A "$home")"

# ---- removed, nothing of it is left ------------------------------------------------------
if [ -n "$installed" ]; then
    dpkg --purge salvo >>"$out/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$out/dpkg.log")"
    installed=""
    status=$(dpkg-query -W -f='${db:Status-Status}' salvo 2>/dev/null || echo not-installed)
    [ "$status" = not-installed ] || fail "after dpkg --purge the package is $status"
    left=()
    while IFS= read -r path; do
        path=${path%/}
        [ -e "/$path" ] || [ -L "/$path" ] || continue
        # Directories such as /usr/share/man belong to other packages too.
        [ -d "/$path" ] && [ ! -L "/$path" ] && dpkg -S "/$path" >/dev/null 2>&1 && continue
        left+=("/$path")
    done <"$out/contents"
    [ "${#left[@]}" -eq 0 ] || fail "dpkg --purge left ${left[*]}"
    echo "removed with dpkg --purge: none of its files is left"
else
    rm -rf "$root"
    [ ! -e "$root" ] || fail "the extracted package could not be removed"
fi
echo "package salvo_${version}_${arch}.deb: files, Depends, lintian, desktop entry, AppStream; installed, played to the title, removed"
