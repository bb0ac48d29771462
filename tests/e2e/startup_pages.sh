# Sourced by the end-to-end scripts. check_startup_pages <quotvane> <request log> [here] [page-box]
# runs the program for real on a virtual X display against the sample site, which logs every
# request target to <request log>: start-up must load both its pages ("/index", then the last page
# of the latest quotes), the main window must appear showing the sample quotes, and Esc must end it
# with status 0. It fails, saying why, otherwise. With "-" for a site that keeps no log (one the
# program started itself), the window tells alone: it appears only once both loads are done, and a
# failed one would show an error box before it. The display is one of its own ("" or nothing), or
# with "here" the one the caller has open ($DISPLAY), for a test that runs the program more than
# once in one session. With "page-box", the page box "Страница" must also draw its number: a text
# that is there but not drawn passes every check of the text itself.
source "$(dirname "${BASH_SOURCE[0]}")/../support/find_window.sh"
check_startup_pages() (
  set -euo pipefail
  program=$1 requests=$2 display=${3:-} page_box=${4:-}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  on_display=(xvfb-run -a -s "-screen 0 1280x1024x24")
  [ "$display" != here ] || on_display=()

  "${on_display[@]}" bash -c '
    set -euo pipefail
    source "$FIND_WINDOW_SH"
    "$1" &
    app=$!
    # A window made anew as it is focused never takes the focus: find it again.
    for _ in 1 2 3 4 5; do
      id=$(find_window "^Quotvane v1.0$")
      if timeout 10 xdotool windowfocus --sync "$id" 2>/dev/null; then break; fi
    done
    sleep 0.5
    [ -z "$3" ] || import -window "$id" "$2/window.png"
    # The quote view has the focus at start: select all of it and copy it.
    xdotool key ctrl+a ctrl+c
    sleep 0.5
    xclip -o -selection clipboard > "$2/view.txt"
    xdotool key Escape
    status=0
    wait "$app" || status=$?
    echo "$status" > "$2/status"
  ' _ "$program" "$work" "$page_box"

  status=$(cat "$work/status")
  if [ "$requests" != - ]; then
    loaded=$(tr '\n' ' ' < "$requests" | sed 's/ $//')
    echo "start-up requests [$loaded]"
    [[ "$loaded" =~ ^/index\ /index/[0-9]+$ ]] || { echo "start-up did not load both pages"; exit 1; }
  fi
  quotes=$(grep -c "утверждена" "$work/view.txt" || true)
  separators=$(grep -c '^\*\{60\}$' "$work/view.txt" || true)
  echo "exit status $status, $quotes quote headers, $separators separator lines"
  [ "$status" = 0 ] || { echo "program ended with status $status"; exit 1; }
  [ "$quotes" -ge 1 ] || { echo "no quotes in the view:"; cat "$work/view.txt"; exit 1; }
  [ "$separators" = $((2 * quotes)) ] || { echo "quote blocks malformed"; exit 1; }
  [ -z "$page_box" ] || check_page_box_drawn "$work/window.png"
)

# check_page_box_drawn <window.png> fails unless the page box's text area, between its frame and
# its step buttons, holds dark pixels: the box sits 104 pixels from the window's left and 25 above
# its bottom (the menu bar comes on top of the client area's height), 57 by 22 pixels.
check_page_box_drawn() {
  local height dark
  height=$(identify -format %h "$1")
  dark=$(convert "$1" -crop "36x16+107+$((height - 22))" +repage -colorspace Gray \
    -threshold 40% -format '%[fx:round(w*h*(1-mean))]' info:)
  echo "$dark dark pixels in the page box"
  [ "$dark" -ge 10 ] || { echo "the page box draws no text"; return 1; }
}
