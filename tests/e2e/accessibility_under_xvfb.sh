#!/usr/bin/env bash
# Runs the real program on a virtual X display with an AT-SPI bus of its own, against the bundled
# sample site, and checks it as a screen reader meets it (accessibility_under_xvfb.py): the tree it
# reads, every link pressed through its action and by its key, the page boxes set and stepped, the
# quote view read, and the About box and an error box read as they open.
# Usage: accessibility_under_xvfb.sh <quotvane> <quotvane_demo_site> <port>
set -euo pipefail
program=$1 site=$2 port=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/../support/start_site.sh"
source "$here/accessibility_bus.sh"
trap 'stop_site; rm -rf "$work"' EXIT

start_site "$site" "$port" --log "$work/requests"

export QUOTVANE_PROGRAM=$program QUOTVANE_REQUESTS=$work/requests
export QUOTVANE_SITE_PIDS="$site_pid ${front_pid:-}"
on_accessibility_bus "$work" "$here/accessibility_under_xvfb.py"
