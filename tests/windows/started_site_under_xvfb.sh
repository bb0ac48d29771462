#!/usr/bin/env bash
# Runs the zip's program under Wine on a virtual X display with no site started, as a user who
# double-clicks it: the program must start the sample site from its own folder, on the site's
# port and with its idle exit, and load its start-up pages from it (check_startup_pages, without a
# request log: the site it starts keeps none). Run again while that site waits for connections,
# the program must load from it and start no second one. The site is stopped at the end, as its
# idle exit would stop it a minute later.
# Both runs share one virtual display, as a user's session does: the started site belongs to
# Wine's desktop there, which a second display would not find.
# Usage: started_site_under_xvfb.sh <quotvane> <zip's Quotvane folder> <port> <idle seconds>
set -euo pipefail
if [ "${1:-}" != --on-display ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --on-display "$@"
fi
program=$2 folder=$3 port=$4 idle=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_env.sh"
source "$here/../support/start_site.sh"
source "$here/../e2e/startup_pages.sh"
site=$(windows_path "$folder/quotvane-demo-site.exe")

# The processes of the sample site from $folder, each as "<pid> <command line>", as Wine shows
# them on this machine.
started_sites() {
  local cmdline pid command
  for cmdline in /proc/[0-9]*/cmdline; do
    pid=${cmdline#/proc/} pid=${pid%/cmdline}
    { command=$(tr -s '\0' ' ' <"$cmdline"); } 2>/dev/null || continue
    [[ $command == "$site "* ]] && echo "$pid ${command% }"
  done
  return 0
}
stop_started_sites() {
  local pid
  for pid in $(started_sites | cut -d' ' -f1); do
    kill "$pid" 2>/dev/null || true
  done
}
trap stop_started_sites EXIT

expect_no_site "$port"
[ -z "$(started_sites)" ] || { echo "the sample site runs before the program"; exit 1; }
check_startup_pages "$program" - here
first=$(started_sites)
echo "started: ${first:-nothing}"
[ "$(wc -l <<<"$first")" = 1 ] && [ -n "$first" ] || { echo "not one site started"; exit 1; }
[[ "$first " == *" --port $port "* && "$first " == *" --idle-exit $idle "* ]] ||
  { echo "the site was not started on port $port with its idle exit of $idle s"; exit 1; }

check_startup_pages "$program" - here
again=$(started_sites)
[ "$again" = "$first" ] || { echo "the second run left other sites: ${again:-none}"; exit 1; }
echo "the second run loaded from the same site"
