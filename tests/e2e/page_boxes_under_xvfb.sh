#!/usr/bin/env bash
# Works the real program's two page-number boxes on a virtual X display, with X's own input,
# against the bundled sample site: Spin's down button loads the page of the latest quotes before
# the newest, its up button in the rating mode the next page by rating, and a number typed into
# the box of the abyss's best loads that page; each view shows that page's quotes.
# Usage: page_boxes_under_xvfb.sh <quotvane> <quotvane_demo_site> <port>
set -euo pipefail
program=$1 site=$2 port=$3
work=$(mktemp -d)
source "$(dirname "$0")/start_site.sh"
source "$(dirname "$0")/find_window.sh"
trap 'stop_site; rm -rf "$work"' EXIT

start_site "$site" "$port" --log "$work/requests"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  source "$FIND_WINDOW_SH"
  work=$1
  "$2" &
  app=$!
  id=$(find_window "^Quotvane v1.0$")
  eval "$(xdotool getwindowgeometry --shell "$id")"
  # The client area (791 x 649) sits below the menu bar at the bottom of the window.
  left=$X top=$((Y + HEIGHT - 649))
  xdotool windowfocus --sync "$id"
  sleep 0.5
  cp "$work/requests" "$work/startup.requests"

  # Does one step (click <x> <y> in the client area, or type <keys...>) and saves the requests
  # and the view it leads to.
  step() {
    local name=$1 how=$2
    shift 2
    local before; before=$(wc -l < "$work/requests")
    if [ "$how" = click ]; then
      xdotool mousemove $((left + $1)) $((top + $2)) click 1
    else
      xdotool key "$@"
    fi
    sleep 0.7
    tail -n +$((before + 1)) "$work/requests" > "$work/$name.requests"
    xdotool windowfocus --sync "$id"
    xdotool mousemove $((left + 300)) $((top + 300)) click 1 key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard > "$work/$name.view"
  }
  # Spin stands at 104, 624 (57 x 22), the box of the best of the abyss at 696, 624; each has its
  # up button in the upper half of its right end and its down button in the lower half.
  step down click 152 641
  step byrating click 543 89  # "по рейтингу" puts Spin back to 1
  step up click 152 629
  step abyssbest click 433 113  # "лучшее Бездны"
  xdotool mousemove $((left + 716)) $((top + 635)) click 1
  step typed key ctrl+a 3
  xdotool key Escape
  status=0
  wait "$app" || status=$?
  echo "$status" > "$work/status"
' _ "$work" "$program"

status=$(cat "$work/status")
[ "$status" = 0 ] || { echo "program ended with status $status"; exit 1; }
newest=$(sed -n 's|^/index/\([0-9]*\)$|\1|p' "$work/startup.requests")
echo "start-up requests [$(tr '\n' ' ' < "$work/startup.requests" | sed 's/ $//')]"
[ -n "$newest" ] || { echo "start-up did not load the newest page"; exit 1; }
fail=0
previous=""
# name, the requests its step must make (comma-separated), the marker word of its quotes
while read -r name requests marker; do
  got=$(tr '\n' ' ' < "$work/$name.requests" | sed 's/ $//')
  want=${requests//,/ }
  headers=$(grep -c "$marker" "$work/$name.view" || true)
  separators=$(grep -c '^\*\{60\}$' "$work/$name.view" || true)
  echo "$name: requests [$got], $headers quotes"
  [ "$got" = "$want" ] || { echo "  expected requests [$want]"; fail=1; }
  [ "$headers" -ge 1 ] && [ "$separators" = $((2 * headers)) ] || { echo "  no quote blocks"; fail=1; }
  cmp -s "$work/$name.view" "$previous" && { echo "  the view did not change"; fail=1; }
  previous="$work/$name.view"
done <<CASES
down /index/$((newest - 1)) утверждена
byrating /byrating/1 утверждена
up /byrating/2 утверждена
abyssbest /abyssbest/1,/abyssbest/12 сохранена
typed /abyssbest/3 сохранена
CASES
exit $fail
