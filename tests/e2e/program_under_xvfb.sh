#!/usr/bin/env bash
# Runs the built program for real on a virtual X display against the bundled sample site, started
# by hand on its port: start-up must load both its pages and show the sample quotes, and Esc must
# end the program with status 0 (check_startup_pages), and with "page-box" the page box must draw
# its number.
# Usage: program_under_xvfb.sh <quotvane> <quotvane_demo_site> <port> [page-box]
set -euo pipefail
program=$1 site=$2 port=$3 page_box=${4:-}
work=$(mktemp -d)
source "$(dirname "$0")/../support/start_site.sh"
source "$(dirname "$0")/startup_pages.sh"
trap 'stop_site; rm -rf "$work"' EXIT

start_site "$site" "$port" --log "$work/requests"
check_startup_pages "$program" "$work/requests" "" "$page_box"
