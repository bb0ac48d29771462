#!/usr/bin/env bash
# Holds Spin's up button of the real program on a virtual X display, with X's own input, while no
# site is listening: the failing load's one error box must end the press, so one box opens, the
# number shows the one step taken, and nothing more happens until the user acts again.
# Usage: held_step_button_under_xvfb.sh <quotvane> <quotvane_demo_site> <port>
set -euo pipefail
program=$1 port=$3
work=$(mktemp -d)
source "$(dirname "$0")/../support/start_site.sh"
source "$(dirname "$0")/../support/find_window.sh"
trap 'rm -rf "$work"' EXIT
expect_no_site "$port"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  source "$FIND_WINDOW_SH"
  work=$1
  "$2" &
  app=$!
  boxes() { xdotool search --onlyvisible --name "^Quotvane$" 2>/dev/null | wc -l; }
  # Closes the error box on top with its OK button (Return) and waits a little for it to go.
  close_box() {
    local box; box=$(xdotool search --onlyvisible --name "^Quotvane$" | tail -n 1)
    timeout 10 xdotool windowfocus --sync "$box" key Return || true
    for _ in $(seq 20); do [ "$(boxes)" = 0 ] && return 0; sleep 0.1; done
  }
  # The number Spin shows, copied from the box that has the focus.
  spin_text() {
    timeout 10 xdotool windowfocus --sync "$id" key ctrl+a ctrl+c || true
    sleep 0.3
    xclip -o -selection clipboard
  }

  # Start-up fails before the main window shows.
  timeout 60 xdotool search --sync --onlyvisible --name "^Quotvane$" >/dev/null
  close_box
  find_window_geometry "^Quotvane v1.0$"
  # The client area (791 x 649) sits below the menu bar at the bottom of the window; Spin stands
  # at 104, 624 (57 x 22) with its up button in the upper half of its right end.
  left=$X top=$((Y + HEIGHT - 649))
  xdotool windowfocus --sync "$id"
  sleep 0.3

  xdotool mousemove $((left + 152)) $((top + 629)) mousedown 1
  sleep 0.6
  xdotool mouseup 1
  sleep 1.5
  echo "$(boxes)" > "$work/boxes_while_held"
  close_box
  sleep 1
  echo "$(boxes)" > "$work/boxes_after_ok"
  spin_text > "$work/spin_after_hold"

  # The same button once more: a plain click, one step, one box.
  xdotool mousemove $((left + 152)) $((top + 629)) click 1
  sleep 1
  echo "$(boxes)" > "$work/boxes_after_click"
  close_box
  spin_text > "$work/spin_after_click"

  timeout 10 xdotool windowfocus --sync "$id" key Escape || true
  for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    kill "$app"
    echo "still running" > "$work/status"
  else
    status=0
    wait "$app" || status=$?
    echo "$status" > "$work/status"
  fi
' _ "$work" "$program" || true

fail=0
check() {
  local what=$1 got want=$3
  got=$(cat "$work/$2" 2>/dev/null || echo "(not reached)")
  echo "$what: $got"
  [ "$got" = "$want" ] || { echo "  expected $want"; fail=1; }
}
check "error boxes after holding the up button" boxes_while_held 1
check "error boxes a second after OK" boxes_after_ok 0
check "Spin after the hold" spin_after_hold 1
check "error boxes after one more click" boxes_after_click 1
check "Spin after that click" spin_after_click 2
check "exit status" status 0
exit $fail
