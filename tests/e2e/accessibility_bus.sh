# Sourced by the end-to-end scripts that read the real program through AT-SPI.
# read_through_atspi <python script> <quotvane> <quotvane_demo_site> <port> starts the sample site
# on its port, logging its requests, and runs the script (Debian's python3, which has pyatspi,
# whatever python3 comes first on the PATH) on a virtual X display of its own, inside a session bus
# of its own, which starts the accessibility bus and its registry when first asked and ends them
# with the session. The script finds the program in QUOTVANE_PROGRAM, the request log in
# QUOTVANE_REQUESTS, the site's processes in QUOTVANE_SITE_PIDS and a folder of its own in
# QUOTVANE_WORK. What the accessibility stack keeps (its bus's socket, the setting that turns it
# on) stays in that folder rather than in the user's, and Qt joins the bus without waiting for a
# screen reader to ask for it.
source "$(dirname "${BASH_SOURCE[0]}")/../support/start_site.sh"

read_through_atspi() {
  local script=$1 program=$2 site=$3 port=$4
  work=$(mktemp -d)
  trap 'stop_site; rm -rf "$work"' EXIT
  start_site "$site" "$port" --log "$work/requests"
  export QUOTVANE_PROGRAM=$program QUOTVANE_REQUESTS=$work/requests QUOTVANE_WORK=$work
  export QUOTVANE_SITE_PIDS="$site_pid ${front_pid:-}"
  export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
  export GSETTINGS_BACKEND=memory
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  # The scripts share a module; its compiled form stays out of the source tree.
  export PYTHONDONTWRITEBYTECODE=1
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- /usr/bin/python3 "$script"
}
