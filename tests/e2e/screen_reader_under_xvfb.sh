#!/usr/bin/env bash
# Runs the real program with the real screen reader, Orca, beside it on a virtual X display and an
# AT-SPI bus of their own, against the bundled sample site, and checks what Orca would say
# (screen_reader_under_xvfb.py).
# Usage: screen_reader_under_xvfb.sh <quotvane> <quotvane_demo_site> <port>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/accessibility_bus.sh"
read_through_atspi "$here/screen_reader_under_xvfb.py" "$@"
