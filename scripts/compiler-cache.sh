# Sourced by ./test and scripts/web/build.sh from the repository's root. Where the machine has
# ccache, the builds go through it: a second run over the same sources compiles only what
# changed. Paths under the root count as relative, so a fresh clone finds what an earlier one
# compiled. Without ccache nothing changes.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
