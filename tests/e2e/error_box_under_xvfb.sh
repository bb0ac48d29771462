#!/usr/bin/env bash
# Runs the real program on a virtual X display against a site every load from which fails: start-up
# must end in an error box with <message> rather than a frozen program, and after OK the main
# window must be usable: a link loads again (and fails again, with the same box), and Esc ends the
# program with status 0. Both boxes carry the program's icon; the first, shown before the main
# window exists, stands on its own, and the second belongs to the main window. With "untrusted"
# last, the program is not told to trust the TLS front's CA, as for a site whose certificate the
# system does not trust. With "none" for the site program, nothing listens on the port at all.
# Each line of <message> must be a line of the box.
# Usage: error_box_under_xvfb.sh <quotvane> <site program|none> <port> <message> [untrusted]
set -euo pipefail
program=$1 site=$2 port=$3 message=$4 trust=${5:-}
work=$(mktemp -d)
source "$(dirname "$0")/../support/start_site.sh"
source "$(dirname "$0")/../support/find_window.sh"
source "$(dirname "$0")/window_properties.sh"
trap 'stop_site; rm -rf "$work"' EXIT

if [ "$site" = none ]; then
  expect_no_site "$port"
else
  start_site "$site" "$port"
fi
[ "$trust" != untrusted ] || unset SSL_CERT_FILE

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  source "$FIND_WINDOW_SH"
  work=$1
  "$2" &
  app=$!
  # Copies the open error box (its Ctrl+C gives title and text) and closes it with OK.
  confirm_box() {
    local box
    box=$(find_window "^Quotvane$")
    xprop -id "$box" > "$work/$1.xprop"
    xdotool windowfocus --sync "$box"
    sleep 0.3
    xdotool key ctrl+c
    sleep 0.3
    xclip -o -selection clipboard > "$work/$1"
    xdotool key Return
  }
  confirm_box startup.box
  find_window_geometry "^Quotvane v1.0$"
  printf "0x%x\n" "$id" > "$work/main-window.id"
  left=$X top=$((Y + HEIGHT - 649))
  xdotool windowfocus --sync "$id"
  sleep 0.5
  xdotool mousemove $((left + 414)) $((top + 89)) click 1  # "лучшие"
  confirm_box link.box
  xdotool windowfocus --sync "$id"
  sleep 0.3
  xdotool key Escape
  status=0
  wait "$app" || status=$?
  echo "$status" > "$work/status"
' _ "$work" "$program"

status=$(cat "$work/status")
fail=0
for box in startup link; do
  echo "$box: $(tr '\r\n' '  ' < "$work/$box.box")"
  while IFS= read -r line; do
    tr -d '\r' < "$work/$box.box" | grep -qxF "$line" || { echo "  no line \"$line\""; fail=1; }
  done <<<"$message"
  has_program_icon "$work/$box.box.xprop" || { echo "  no program icon"; fail=1; }
done
stands_alone "$work/startup.box.xprop" || fail=1
transient_for "$work/link.box.xprop" "$(cat "$work/main-window.id")" || fail=1
[ "$status" = 0 ] || { echo "program ended with status $status"; fail=1; }
exit $fail
