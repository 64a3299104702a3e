#!/usr/bin/env bash
# End to end: two match servers behind Debian's haproxy, routed by the code in the address.
# Hosts connect to /play and are shared round-robin; each code begins with its server's
# instance, and the proxy sends /play/CODE to that server. Four matches are played through the
# proxy by pairs of bots (every command relayed, digests every 60 passes, the same end), so
# both servers host matches and every guest reaches its host's server; then each server's
# recordings hold its own matches, played to their end, and SIGTERM stops both.
# Usage: server_haproxy.sh SALVO_SERVER MATCH_BOT OUTPUT_FOLDER
set -euo pipefail
server_bin=$1 bot=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/network_helpers.sh"
haproxy=/usr/sbin/haproxy
[ -x "$haproxy" ] || fail "no $haproxy (scripts/install-deps.sh test installs haproxy)"
trap end_started EXIT

# Each server on a free port of 127.0.0.1; its port from its first line. Sets $east and
# $east_pid, $west and $west_pid.
for name in east west; do
    start_listening "the server $name" "$out/$name.log" "$server_bin" --listen 127.0.0.1 \
        --port 0 --instance "$name" --match-seconds 5 --recordings "$out/recordings-$name"
    printf -v "$name" %s "$port"
    printf -v "${name}_pid" %s "$listener"
done

# The proxy's port: one of the ephemeral range that nobody listens on.
proxy=""
for _ in $(seq 50); do
    candidate=$((49152 + RANDOM % 16000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then proxy=$candidate; break; fi
done
[ -n "$proxy" ] || fail "no free port for the proxy"
cat >"$out/haproxy.cfg" <<CONFIG
global
    log stderr format short local0 warning
defaults
    mode http
    log global
    timeout connect 5s
    timeout client 30s
    timeout server 30s
    timeout tunnel 1h
frontend salvo
    bind 127.0.0.1:$proxy
    default_backend servers
backend servers
    balance roundrobin
    use-server east if { path_beg /play/east- }
    use-server west if { path_beg /play/west- }
    server east 127.0.0.1:$east
    server west 127.0.0.1:$west
CONFIG
"$haproxy" -c -f "$out/haproxy.cfg" >"$out/haproxy-check.log" 2>&1 ||
    fail "haproxy refuses the configuration: $(cat "$out/haproxy-check.log")"
"$haproxy" -db -f "$out/haproxy.cfg" >"$out/haproxy.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$proxy") 2>/dev/null && break
    kill -0 "${started[-1]}" 2>/dev/null || fail "haproxy ended: $(cat "$out/haproxy.log")"
    sleep 0.05
done

# One match through the proxy: the host's code, then the guest joins with it.
play() {  # N
    local log="$out/match-$1"
    timeout 60 "$bot" 127.0.0.1 "$proxy" host 200 >"$log.host" 2>"$log.host.err" &
    local host=$!
    local code=""
    for _ in $(seq 200); do
        code=$(sed -n 's/^hosted //p' "$log.host")
        [ -n "$code" ] && break
        sleep 0.05
    done
    [ -n "$code" ] || fail "match $1: no code: $(cat "$log.host.err")"
    echo "$code" >"$log.code"
    timeout 60 "$bot" 127.0.0.1 "$proxy" join "$code" 200 >"$log.guest" 2>"$log.guest.err" ||
        fail "match $1 ($code): the guest: $(cat "$log.guest.err")"
    wait "$host" || fail "match $1 ($code): the host: $(cat "$log.host.err")"
    grep -q '^finished blue ' "$log.host" && grep -q '^finished red ' "$log.guest" ||
        fail "match $1: not finished: $(cat "$log.host" "$log.guest")"
}
for n in 1 2 3 4; do play "$n"; done

# Round-robin gave both servers hosts; each guest found its host's server.
codes=$(cat "$out"/match-*.code)
grep -q '^east-' <<<"$codes" || fail "no match was hosted on east: $codes"
grep -q '^west-' <<<"$codes" || fail "no match was hosted on west: $codes"

kill -TERM "$east_pid" "$west_pid"
ended_within "$east_pid" 5 || fail "the server east did not stop on SIGTERM within 5 s: $(cat "$out/east.log")"
ended_within "$west_pid" 5 || fail "the server west did not stop on SIGTERM within 5 s: $(cat "$out/west.log")"
for name in east west; do
    hosted=$(grep -c "^$name-" <<<"$codes")
    recorded=$(ls "$out/recordings-$name" | wc -l)
    [ "$recorded" -eq "$hosted" ] ||
        fail "$name hosted $hosted matches and recorded $recorded: $(ls "$out/recordings-$name")"
    for file in "$out/recordings-$name"/*.rec; do
        head -3 "$file" | tr '\n' ' ' | grep -q '^salvo-recording 3 seed [0-9]* versus $' ||
            fail "$file does not begin as a server's recording: $(head -3 "$file")"
        tail -1 "$file" | grep -qE '^199 end [0-9a-f]{16}$' ||
            fail "$file does not end with the match's end: $(tail -1 "$file")"
        grep -q '^180 digest [0-9a-f]\{16\}$' "$file" || fail "$file lacks the digest of pass 180"
        grep -q '^3 blue order 0,1 3 -3$' "$file" || fail "$file lacks blue's order of pass 3"
        grep -q '^5 red order 5 1995 77$' "$file" || fail "$file lacks red's order of pass 5"
    done
done
echo "four matches through haproxy: hosts on east and west ($(echo $codes | tr '\n' ' ')), every guest routed to its host's server, recorded to their end"
