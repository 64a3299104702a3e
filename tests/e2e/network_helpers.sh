# Sourced by the network end-to-end tests and benchmarks: starting salvo-server (or the delay
# proxy) and reading its port, watching a game's log, and ending what was started, in bounds.
#   fail MESSAGE...      says "FAIL: MESSAGE" on stderr and ends the script with status 1.
#   start_listening NAME LOG COMMAND...
#                        runs COMMAND in the background, its output in LOG, and waits up to
#                        10 s for the port it says: salvo-server's "salvo-server: listening on
#                        127.0.0.1 port N" or delay_proxy.py's "listening N". Sets $listener to
#                        its pid and $port to N, and adds it to $started. If it ends first or
#                        says nothing, fails naming NAME, with LOG.
#   wait_for_line LOG PATTERN SECONDS [PID NAME]
#                        waits up to SECONDS for a line of LOG that matches PATTERN (grep). With
#                        PID, fails as soon as that process ends without saying it. Failures
#                        name NAME (or LOG) and show LOG.
#   wait_for_code LOG SECONDS [PID NAME]
#                        wait_for_line for a host's "the code of your match: CODE"; sets $code.
#   ended_within PID SECONDS
#                        waits up to SECONDS for the process to end; returns 1 if it still runs.
#   expect_end PID NAME LOG SECONDS
#                        waits up to SECONDS for the process to end; fails naming NAME, with
#                        LOG, if it still runs then or ended with a status other than 0.
#   end_processes PID... SIGTERM to each that is still this shell's child, 10 s for them all
#                        to end, then SIGKILL to any that still runs, with a note naming it.
#   end_started          end_processes for every pid in $started: for the script's EXIT trap,
#                        which stays the script's own (several have more to tidy).
# Scripts add what else they start in the background to $started.
started=()
listener=""
port=""
code=""

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_listening() {
    local name=$1 log=$2 line
    shift 2
    "$@" >"$log" 2>&1 &
    listener=$!
    started+=("$listener")
    port=""
    for _ in $(seq 100); do
        # Whole lines only: a line still being written could show part of the number.
        while IFS= read -r line; do
            if [[ "$line" =~ ^(salvo-server:\ listening\ on\ 127\.0\.0\.1\ port|listening)\ ([0-9]+)$ ]]; then
                port=${BASH_REMATCH[2]}
                return 0
            fi
        done <"$log"
        kill -0 "$listener" 2>/dev/null || fail "$name ended before saying its port: $(cat "$log")"
        sleep 0.1
    done
    fail "$name did not say its port within 10 s: $(cat "$log")"
}

wait_for_line() {
    local log=$1 pattern=$2 seconds=$3 pid=${4:-} name=${5:-$1}
    for _ in $(seq "$((seconds * 10))"); do
        grep -q "$pattern" "$log" && return 0
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            grep -q "$pattern" "$log" && return 0  # said just before it ended
            fail "$name ended without saying '$pattern': $(cat "$log")"
        fi
        sleep 0.1
    done
    fail "$name never said '$pattern' within $seconds s: $(cat "$log")"
}

wait_for_code() {
    wait_for_line "$1" "the code of your match: " "$2" "${3:-}" "${4:-$1}"
    code=$(sed -n 's/.*the code of your match: //p' "$1" | head -n 1)
}

ended_within() {
    for _ in $(seq "$(($2 * 10))"); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$1" 2>/dev/null
}

expect_end() {
    local pid=$1 name=$2 log=$3 seconds=$4 status=0
    ended_within "$pid" "$seconds" || fail "$name still runs after $seconds s: $(cat "$log")"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$name ended with status $status: $(cat "$log")"
}

# Whether PID is a child of this shell: a pid that ended long ago may name another process now.
is_child() {
    local stat parent
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    read -r _ parent _ <<<"${stat##*) }"
    [ "$parent" = "$$" ]
}

end_processes() {
    local pid running=() still
    for pid in "$@"; do
        is_child "$pid" && kill -TERM "$pid" 2>/dev/null && running+=("$pid")
    done
    for _ in $(seq 100); do
        still=()
        for pid in "${running[@]}"; do kill -0 "$pid" 2>/dev/null && still+=("$pid"); done
        running=("${still[@]}")
        [ "${#running[@]}" -gt 0 ] || break
        sleep 0.1
    done
    for pid in "${running[@]}"; do
        echo "note: $(cat "/proc/$pid/comm" 2>/dev/null) (pid $pid) still ran 10 s after SIGTERM; killed" >&2
        kill -KILL "$pid" 2>/dev/null || true
    done
    for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

end_started() {
    end_processes "${started[@]}"
}
