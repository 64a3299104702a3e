# Shared by the Xvfb benchmarks: a private virtual X server for the run.
# Sourced; expects $size (WIDTHxHEIGHT) and sets DISPLAY. Needs Xvfb and xdotool.

. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xvfb_server.sh"
start_xvfb "$size" /dev/null
# The game starts with its default settings and no history, whatever the developer's are.
bench_user_files=$(mktemp -d)
export XDG_CONFIG_HOME="$bench_user_files/config" XDG_DATA_HOME="$bench_user_files/data"

# Processor time of a process so far, in clock ticks (user + system, all threads).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
