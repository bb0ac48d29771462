# Sourced by the end-to-end scripts that run the real program through proxies. They set `program`
# (the program), `work` (their folder, where the sample site logs its requests to "requests") and
# `fail`, which these set to 1 on a failure, saying why, and `port`, the site's.
#
# `variable` names a proxy for the site's scheme, and `logged` is what squid logs of a load through
# it (the requests themselves over http, the tunnels over https).
# run <name> <steps> [VARIABLE=value...]
#   Starts the program with the variables and answers the boxes that come at start-up, one step
#   each, in order:
#     load              nothing is asked;
#     type:<user>:<pw>  the proxy's login box: the user name and password are typed into it;
#     decline           the proxy's login box: Escape;
#     copy              the error box: its text goes to <name>.box, and OK closes it;
#     settle            the login box, declined, as often as it comes (three times at most), then
#                       the error box, copied as "copy" does.
#   Unless the last step is copy or settle, it then clicks "лучшие". Once no box is left open it
#   ends the program with Esc; a box still open is a failure. The output goes to <name>.output.
# loaded <name>               the site was asked for start-up's pages and the link's.
# logged <name> <log> <text> [line]
#                             the proxy's log holds the text, from the given line on.
# box_line <name> <pattern>   <name>.box has a line matching the extended regular expression.
# no_secret_shown <pattern>   no output or box matches the extended regular expression.

if [ -n "${QUOTVANE_TLS_FRONT:-}" ]; then
  variable=https_proxy logged="CONNECT 127.0.0.1:$port"
else
  variable=http_proxy logged="GET http://127.0.0.1:$port/best"
fi

run() {
  local name=$1 steps=$2 attempt status
  shift 2
  # A run normally settles in seconds. One that has not settled in 90 s (a load held by a proxy
  # until the load's deadline, as squid does when a sign-in helper cannot start) is ended and made
  # once more, saying so, so that the test still fails on a second hold.
  for attempt in 1 2; do
    : >"$work/requests"
    status=0
    env "$@" timeout -k 5 90 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      set -euo pipefail
      source "$FIND_WINDOW_SH"
      work=$1 name=$2 steps=$3
      "$4" >"$work/$name.output" 2>&1 &
      app=$!
      box() {
        local id
        id=$(find_window "^Quotvane$")
        xdotool windowfocus --sync "$id"
        sleep 0.3
      }
      # Copies the box in front to <name>.box; false when it gave nothing, as a login box does.
      copy_box() {
        box
        xdotool key ctrl+c
        sleep 0.3
        xclip -o -selection clipboard >"$work/$name.box" 2>/dev/null && [ -s "$work/$name.box" ]
      }
      last=load
      for step in $steps; do
        case $step in
          type:*)
            IFS=: read -r _ user password <<<"$step"
            box
            xdotool type --delay 20 "$user"
            xdotool key Tab
            xdotool type --delay 20 "$password"
            xdotool key Return
            ;;
          decline)
            box
            xdotool key Escape
            sleep 0.5
            ;;
          copy)
            copy_box || { echo "no error box" >&2; exit 1; }
            xdotool key Return
            ;;
          settle)
            for _ in 1 2 3; do
              ! copy_box || break
              xdotool key Escape
              sleep 0.5
            done
            [ -s "$work/$name.box" ] || { echo "no error box" >&2; exit 1; }
            xdotool key Return
            ;;
        esac
        last=$step
      done
      find_window_geometry "^Quotvane v1.0$"
      left=$X top=$((Y + HEIGHT - 649))
      xdotool windowfocus --sync "$id"
      sleep 0.5
      # Each load asks anew when the last one failed, so the link is left alone then.
      if [ "$last" != copy ] && [ "$last" != settle ]; then
        xdotool mousemove $((left + 414)) $((top + 89)) click 1
        sleep 1
      fi
      if xdotool search --onlyvisible --name "^Quotvane$" >/dev/null; then
        echo "a box is open that nothing expected" >&2
        kill "$app"
        exit 1
      fi
      xdotool key Escape
      wait "$app"
    ' _ "$work" "$name" "$steps" "$program" || status=$?
    if [ "$status" -eq 124 ] && [ "$attempt" -eq 1 ]; then
      echo "$name: nothing settled in 90 s; the run is made once more"
      tail -n 5 "$work/$name.output" 2>/dev/null || true
      continue
    fi
    break
  done
  [ "$status" -eq 0 ] || { echo "$name: the program failed"; fail=1; }
}

loaded() {
  local got
  got=$(grep -c '' "$work/requests" || true)
  if ! grep -qx '/index' "$work/requests" || ! grep -qx '/best' "$work/requests"; then
    echo "$1: the site was asked for $(tr '\n' ' ' <"$work/requests")"
    fail=1
  fi
  echo "$1: $got requests"
}

logged() {
  sleep 0.3
  tail -n "+${4:-1}" "$2" | grep -qF -- "$3" || { echo "$1: the proxy's log has no \"$3\""; fail=1; }
}

box_line() {
  tr -d '\r' <"$work/$1.box" | grep -qE -- "$2" ||
    { echo "$1: no line like \"$2\" in the box:"; cat "$work/$1.box"; fail=1; }
}

no_secret_shown() {
  if grep -rlE -- "$1" "$work"/*.output "$work"/*.box 2>/dev/null; then
    echo "a password or token shows in the output above"
    fail=1
  fi
}
