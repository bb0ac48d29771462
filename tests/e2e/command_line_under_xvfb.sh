#!/usr/bin/env bash
# Runs the real program on a virtual X display once plainly and once with arguments that Qt would
# take for itself (caption, right-to-left layout, window geometry): the program takes no command
# line, so both runs must show the same window in the same place.
# Usage: command_line_under_xvfb.sh <quotvane> <quotvane_demo_site> <port>
set -euo pipefail
program=$1 site=$2 port=$3
work=$(mktemp -d)
source "$(dirname "$0")/../support/start_site.sh"
trap 'stop_site; rm -rf "$work"' EXIT

start_site "$site" "$port"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  work=$1 program=$2
  # Starts the program with the given arguments, notes its window caption and geometry, saves a
  # screenshot and ends it with Esc.
  run() {
    local name=$1
    shift
    "$program" "$@" &
    local app=$!
    local id; id=$(timeout 60 xdotool search --sync --onlyvisible --pid "$app" | head -n 1)
    sleep 1
    { xdotool getwindowname "$id"; xdotool getwindowgeometry "$id" | tail -n +2; } > "$work/$name.txt"
    import -window "$id" "$work/$name.png"
    xdotool windowfocus --sync "$id" key Escape
    wait "$app"
  }
  run plain
  run with_arguments -qwindowtitle X -reverse -qwindowgeometry 400x300+10+10
' _ "$work" "$program"

fail=0
echo "plain:"; cat "$work/plain.txt"
echo "with arguments:"; cat "$work/with_arguments.txt"
[ "$(head -n 1 "$work/plain.txt")" = "Quotvane v1.0" ] || { echo "the caption is not the designed one"; fail=1; }
cmp -s "$work/plain.txt" "$work/with_arguments.txt" || { echo "caption or geometry differ"; fail=1; }
# Only the text cursor in the quote view may differ, as it blinks.
differing=$(compare -metric AE "$work/plain.png" "$work/with_arguments.png" null: 2>&1 || true)
echo "$differing pixels differ"
[ "$differing" -le 40 ] || { echo "the layout differs"; fail=1; }
exit $fail
