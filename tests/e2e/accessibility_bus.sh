# Sourced by the end-to-end scripts that read the real program through AT-SPI.
# on_accessibility_bus <work folder> <python script> runs the script (Debian's python3, which has
# pyatspi, whatever python3 comes first on the PATH) on a virtual X display of its own, inside a
# session bus of its own, which starts the accessibility bus and its registry when first asked
# and ends them with the session. What the accessibility stack keeps (its bus's socket, the
# setting that turns it on) stays in the work folder rather than in the user's, and Qt joins the
# bus without waiting for a screen reader to ask for it.
on_accessibility_bus() {
  local work=$1 script=$2
  export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
  export GSETTINGS_BACKEND=memory
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- /usr/bin/python3 "$script"
}
