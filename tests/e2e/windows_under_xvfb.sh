#!/usr/bin/env bash
# Runs the real program on a virtual X display against the bundled sample site and shoots its two
# windows as a user first sees them: the main window after start-up, and the About box opened with
# F1. Both must be pixel for pixel the screenshots in docs/, and the box centred on the screen.
# Both carry the program's icon, and the box belongs to the main window (it is transient for it).
# Usage: windows_under_xvfb.sh <quotvane> <quotvane_demo_site> <port> <docs folder>
set -euo pipefail
program=$1 site=$2 port=$3 docs=$4
work=$(mktemp -d)
source "$(dirname "$0")/../support/start_site.sh"
source "$(dirname "$0")/../support/find_window.sh"
trap 'stop_site; rm -rf "$work"' EXIT

start_site "$site" "$port"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  source "$FIND_WINDOW_SH"
  work=$1
  "$2" &
  app=$!
  id=$(find_window "^Quotvane v1.0$")
  # Shot before it is focused, as the quote view shows its blinking caret only then.
  sleep 1
  import -window "$id" "$work/main-window.png"
  xdotool windowfocus --sync "$id" key F1
  main=$id
  sleep 1
  find_window_geometry "^About$"
  box=$id id=$main
  import -window "$box" "$work/about-box.png"
  echo "$X,$Y" > "$work/about-box.at"
  printf "0x%x\n" "$id" > "$work/main-window.id"
  xprop -id "$id" > "$work/main-window.xprop"
  xprop -id "$box" > "$work/about-box.xprop"
  xdotool key Return
  sleep 0.5
  xdotool windowfocus --sync "$id" key Escape
  status=0
  wait "$app" || status=$?
  echo "$status" > "$work/status"
' _ "$work" "$program"

fail=0
for shot in main-window about-box; do
  differing=$(compare -metric AE "$work/$shot.png" "$docs/$shot.png" null: 2>&1 || true)
  echo "$shot: $differing pixels differ from docs/$shot.png"
  [ "$differing" = 0 ] || fail=1
done
source "$(dirname "$0")/window_properties.sh"
main=$(cat "$work/main-window.id")
for shot in main-window about-box; do
  has_program_icon "$work/$shot.xprop" || { echo "$shot: no program icon"; fail=1; }
done
transient_for "$work/about-box.xprop" "$main" || fail=1

# Opened the first time, the box stands at the centre of the 1280 x 1024 screen.
at=$(cat "$work/about-box.at")
echo "about-box: at $at"
[ "$at" = "$(((1280 - 298) / 2)),$(((1024 - 213) / 2))" ] || { echo "  not centred"; fail=1; }
status=$(cat "$work/status")
[ "$status" = 0 ] || { echo "program ended with status $status"; fail=1; }
exit $fail
