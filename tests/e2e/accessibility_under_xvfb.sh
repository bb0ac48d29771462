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
trap 'stop_site; rm -rf "$work"' EXIT

start_site "$site" "$port" --log "$work/requests"

# What the accessibility stack keeps (its bus's socket, the setting that turns it on) stays in the
# work folder rather than in the user's.
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export GSETTINGS_BACKEND=memory
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Qt joins the bus only when a screen reader has asked for it, or when told to always.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QUOTVANE_PROGRAM=$program QUOTVANE_REQUESTS=$work/requests
export QUOTVANE_SITE_PIDS="$site_pid ${front_pid:-}"
# Debian's python3, which has pyatspi, whatever python3 comes first on the PATH. The session bus
# starts the accessibility bus and its registry when first asked, and ends them with the session.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- /usr/bin/python3 "$here/accessibility_under_xvfb.py"
