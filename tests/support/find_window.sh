# Sourced by the end-to-end scripts, and by the scripts they run under xvfb-run through
# FIND_WINDOW_SH, which names this file.
# find_window <name pattern> prints the id of the visible window whose name matches, once the same
# window has stood for a moment: a window may be made anew just after it is first shown (Wine
# does so when Qt recreates a shown window's native window), and the first one found would then be
# gone before it is used.
find_window() {
  local id seen=""
  for _ in $(seq 20); do
    # A search that meets a window as it goes (BadWindow) fails and finds nothing: search again.
    id=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && [ "$id" = "$seen" ] && break
    seen=$id
    sleep 0.3
  done
  echo "$id"
}

# find_window_geometry <name pattern> finds the window as find_window does and sets id and, from
# the window, X, Y, WIDTH and HEIGHT. A window made anew between the two is gone by the time its
# geometry is read (BadWindow), so it is then found again; after 20 tries the call fails, saying so.
find_window_geometry() {
  local geometry
  for _ in $(seq 20); do
    id=$(find_window "$1")
    if [ -n "$id" ] && geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) &&
      [[ $geometry == *HEIGHT=* ]]; then
      eval "$geometry"
      return 0
    fi
    sleep 0.3
  done
  echo "no window named '$1' stood long enough to read its geometry" >&2
  return 1
}
FIND_WINDOW_SH=$(realpath "${BASH_SOURCE[0]}")
export FIND_WINDOW_SH
