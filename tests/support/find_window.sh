# Sourced by the end-to-end scripts, and by the scripts they run under xvfb-run through
# FIND_WINDOW_SH, which names this file.
# find_window <name pattern> prints the id of the visible window whose name matches, once the same
# window has stood for a moment: a window may be made anew just after it is first shown (Wine
# does so when Qt recreates a shown window's native window), and the first one found would then be
# gone before it is used.
find_window() {
  local id seen=""
  for _ in $(seq 20); do
    id=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    [ "$id" = "$seen" ] && break
    seen=$id
    sleep 0.3
  done
  echo "$id"
}
FIND_WINDOW_SH=$(realpath "${BASH_SOURCE[0]}")
export FIND_WINDOW_SH
