#!/usr/bin/env bash
# Clicks every link of the real program at its place on a virtual X display, with X's own input,
# and checks what the sample site was asked for and which quotes the view then shows.
# Usage: links_under_xvfb.sh <quotvane> <quotvane_demo_site> <port> [screenshot folder]
set -euo pipefail
program=$1 site=$2 port=$3 shots=${4:-}
work=$(mktemp -d)
[ -z "$shots" ] || mkdir -p "$shots"
source "$(dirname "$0")/start_site.sh"
source "$(dirname "$0")/find_window.sh"
trap 'stop_site; rm -rf "$work"' EXIT

start_site "$site" "$port" --log "$work/requests"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  source "$FIND_WINDOW_SH"
  work=$1 shots=$2
  "$3" &
  app=$!
  id=$(find_window "^Quotvane v1.0$")
  eval "$(xdotool getwindowgeometry --shell "$id")"
  # The client area (791 x 649) sits below the menu bar at the bottom of the window.
  left=$X top=$((Y + HEIGHT - 649))
  xdotool windowfocus --sync "$id"

  # Clicks a link by its place in the client area and saves the requests and the view it leads to.
  visit() {
    local name=$1 x=$2 y=$3
    local before; before=$(wc -l < "$work/requests")
    xdotool mousemove $((left + x)) $((top + y)) click 1
    sleep 0.7
    tail -n +$((before + 1)) "$work/requests" > "$work/$name.requests"
    if [ -n "$shots" ]; then import -window "$id" "$shots/main-window-$name.png"; fi
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard > "$work/$name.view"
  }
  sleep 0.5
  # Centres of the links in the client area, in the order they are visited.
  visit random 293 89      # "случайные"
  visit best 414 89        # "лучшие"
  visit byrating 543 89    # "по рейтингу"
  visit latest 165 89      # "последние"
  visit abyss 158 113      # "Бездна"
  visit next 375 635       # "А ДАЛЬШЕ?!", shown while the abyss is on view
  visit abysstop 282 113   # "топ Бездны"
  visit abyssbest 433 113  # "лучшее Бездны"
  xdotool key Escape
  status=0
  wait "$app" || status=$?
  echo "$status" > "$work/status"
' _ "$work" "$shots" "$program"

status=$(cat "$work/status")
[ "$status" = 0 ] || { echo "program ended with status $status"; exit 1; }
fail=0
previous=""
# name, the requests its click must make (space-separated), the marker word of its quotes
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
done <<'CASES'
random /random утверждена
best /best утверждена
byrating /byrating/1 утверждена
latest /index/1 утверждена
abyss /abyss?36013 добавлена
next /abyss?26475 добавлена
abysstop /abysstop добавлена
abyssbest /abyssbest/1,/abyssbest/12 сохранена
CASES
exit $fail
