#!/usr/bin/env bash
# Runs the real program on a virtual X display with an AT-SPI bus of its own, against the bundled
# sample site, and checks it as a screen reader meets it (accessibility_under_xvfb.py): the tree it
# reads, every link pressed through its action and by its key, the page boxes set and stepped, the
# quote view read, and the About box and an error box read as they open.
# Usage: accessibility_under_xvfb.sh <quotvane> <quotvane_demo_site> <port>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/accessibility_bus.sh"
read_through_atspi "$here/accessibility_under_xvfb.py" "$@"
