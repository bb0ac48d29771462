#!/usr/bin/env bash
# Clicks every link of the real program at its place on a virtual X display, with X's own input,
# and works both page-number boxes: Spin's buttons step through the latest quotes, and a number
# typed into the box of the abyss's best loads that page. Checks what the
# sample site was asked for and which quotes the view then shows.
# Usage: links_under_xvfb.sh <quotvane> <quotvane_demo_site> <port> [screenshot folder]
set -euo pipefail
program=$1 site=$2 port=$3 shots=${4:-}
work=$(mktemp -d)
[ -z "$shots" ] || mkdir -p "$shots"
source "$(dirname "$0")/../support/start_site.sh"
source "$(dirname "$0")/../support/find_window.sh"
trap 'stop_site; rm -rf "$work"' EXIT

start_site "$site" "$port" --log "$work/requests"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  source "$FIND_WINDOW_SH"
  work=$1 shots=$2
  "$3" &
  app=$!
  find_window_geometry "^Quotvane v1.0$"
  # The client area (791 x 649) sits below the menu bar at the bottom of the window.
  left=$X top=$((Y + HEIGHT - 649))
  xdotool windowfocus --sync "$id"

  # Waits for the load the last action started and saves the requests it made and the view it led
  # to, and with "shot" a screenshot. A page box keeps the focus once used, so the view is clicked
  # before its text is copied.
  record() {
    local name=$1 before=$2 shot=${3:-}
    sleep 0.7
    tail -n +$((before + 1)) "$work/requests" > "$work/$name.requests"
    if [ -n "$shots" ] && [ "$shot" = shot ]; then
      import -window "$id" "$shots/main-window-$name.png"
    fi
    xdotool mousemove $((left + 300)) $((top + 300)) click 1 key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard > "$work/$name.view"
  }
  # Clicks a link, or a button of a page box, by its place in the client area.
  visit() {
    local before; before=$(wc -l < "$work/requests")
    xdotool mousemove $((left + $2)) $((top + $3)) click 1
    record "$1" "$before" "${4:-}"
  }
  # Clicks into a page box by its place and types over its text.
  type_into() {
    xdotool mousemove $((left + $2)) $((top + $3)) click 1
    local before; before=$(wc -l < "$work/requests")
    xdotool key ctrl+a $4
    record "$1" "$before"
  }
  sleep 0.5
  cp "$work/requests" "$work/startup.requests"
  # Centres of the links in the client area, and places on the page boxes (Spin at 104, 624 and
  # the box of the best of the abyss at 696, 624, both 57 x 22, their up buttons in the upper half of
  # their right ends and their down buttons in the lower half), in the order they are used.
  visit down 152 641            # the down button of Spin, from the newest page
  visit random 293 89 shot      # "случайные"
  visit best 414 89 shot        # "лучшие"
  visit byrating 543 89 shot    # "по рейтингу", which puts Spin back to 1
  visit latest 165 89 shot      # "последние", at the page Spin shows
  visit up 152 629              # the up button of Spin
  visit abyss 158 113 shot      # "Бездна"
  visit next 375 635 shot       # "А ДАЛЬШЕ?!", shown while the abyss is on view
  visit abysstop 282 113 shot   # "топ Бездны"
  visit abyssbest 433 113 shot  # "лучшее Бездны"
  type_into typed 716 635 3     # the box of the best of the abyss
  xdotool key Escape
  status=0
  wait "$app" || status=$?
  echo "$status" > "$work/status"
' _ "$work" "$shots" "$program"

status=$(cat "$work/status")
[ "$status" = 0 ] || { echo "program ended with status $status"; exit 1; }
newest=$(sed -n 's|^/index/\([0-9]*\)$|\1|p' "$work/startup.requests")
[ -n "$newest" ] || { echo "start-up did not load the newest page"; exit 1; }
fail=0
previous=""
# name, the requests its action must make (comma-separated), the marker word of its quotes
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
random /random утверждена
best /best утверждена
byrating /byrating/1 утверждена
latest /index/1 утверждена
up /index/2 утверждена
abyss /abyss?36013 добавлена
next /abyss?26475 добавлена
abysstop /abysstop добавлена
abyssbest /abyssbest/1,/abyssbest/12 сохранена
typed /abyssbest/3 сохранена
CASES
exit $fail
