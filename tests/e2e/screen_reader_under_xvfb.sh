#!/usr/bin/env bash
# Runs the real program with the real screen reader, Orca, beside it on a virtual X display and an
# AT-SPI bus of their own, against the bundled sample site, and checks what Orca would say
# (screen_reader_under_xvfb.py).
# Usage: screen_reader_under_xvfb.sh <quotvane> <quotvane_demo_site> <port>
set -euo pipefail
program=$1 site=$2 port=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/../support/start_site.sh"
source "$here/accessibility_bus.sh"
trap 'stop_site; rm -rf "$work"' EXIT

start_site "$site" "$port" --log "$work/requests"
export QUOTVANE_PROGRAM=$program QUOTVANE_REQUESTS=$work/requests QUOTVANE_WORK=$work
on_accessibility_bus "$work" "$here/screen_reader_under_xvfb.py"
