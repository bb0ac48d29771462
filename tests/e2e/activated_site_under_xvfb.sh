#!/usr/bin/env bash
# Runs the built program for real on a virtual X display against the sample site as systemd runs
# it from its user units: systemd-socket-activate listens where the socket unit says and starts the
# site at the first connection, the program's, handing it the socket. Start-up must load both its
# pages through it (check_startup_pages); once the program has ended, the site must end by itself
# after its idle time with status 0, closing the socket.
# Usage: activated_site_under_xvfb.sh <quotvane> <socket unit> <quotvane-demo-site>
set -euo pipefail
program=$1 unit=$2 site=$3
work=$(mktemp -d)
source "$(dirname "$0")/startup_pages.sh"
activator=""
trap '[ -z "$activator" ] || kill "$activator" 2>/dev/null || true; rm -rf "$work"' EXIT
idle=2

listen=$(sed -n 's/^ListenStream=//p' "$unit")
host=${listen%:*} port=${listen##*:}
host=${host#[} && host=${host%]}
# It hands on only the variables it is told to: the sanitizer build's among them.
pass=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -z "${!name:-}" ] || pass+=(-E "$name")
done
systemd-socket-activate --listen="$listen" "${pass[@]}" \
  "$site" --log "$work/requests" --idle-exit "$idle" >"$work/site.out" 2>"$work/activator.err" &
activator=$!
for _ in $(seq 50); do
  grep -q '^Listening on' "$work/activator.err" && break
  sleep 0.1
done
grep -q '^Listening on' "$work/activator.err" || { cat "$work/activator.err"; exit 1; }
# The site opens its request log when it starts.
[ ! -e "$work/requests" ] || { echo "the site started before any connection"; exit 1; }
echo "listening on $listen as the socket unit says; the site starts at the first connection"

check_startup_pages "$program" "$work/requests"

# The program has closed its connection: the site ends after its idle time.
for _ in $(seq 300); do
  kill -0 "$activator" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$activator" 2>/dev/null; then
  echo "the site still runs 30 s after the program ended"
  exit 1
fi
status=0
wait "$activator" || status=$?
activator=""
cat "$work/site.out"
[ "$status" = 0 ] ||
  { echo "the site ended with status $status"; cat "$work/activator.err"; exit 1; }
grep -qx "No connection for $idle s: ending" "$work/site.out" ||
  { echo "the site did not end for want of connections"; exit 1; }
if (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; then
  echo "something still accepts connections on $listen"
  exit 1
fi
