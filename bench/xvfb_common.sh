# Shared by the Xvfb benchmarks: a private virtual X server for the run.
# Sourced; expects $size (WIDTHxHEIGHT) and sets DISPLAY. Needs Xvfb and xdotool.

. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xvfb_server.sh"
start_xvfb "$size" /dev/null

# Processor time of a process so far, in clock ticks (user + system, all threads).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
