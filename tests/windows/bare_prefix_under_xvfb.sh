#!/usr/bin/env bash
# The zip's program in a Wine prefix as Debian's Wine makes it, with no fonts of its own, so that
# none of the faces the window names is there: start-up must still load and show the quotes, and
# the page box must still draw its number (a stand-in face whose line is four times its text's
# height once drew it outside the box).
# Usage: bare_prefix_under_xvfb.sh <quotvane.exe> <quotvane_demo_site> <port>
set -euo pipefail
exe=$1 site=$2 port=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
prefix=$work/prefix
source "$here/wine_env.sh"
use_wine_prefix "$prefix"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

# As in wine_prefix.sh, the prefix's server starts here with its output going nowhere, so that it
# holds no pipe of the test's open.
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p60 </dev/null >/dev/null 2>&1

cat >"$work/quotvane" <<EOF
#!/bin/sh
exec bash '$here/under_wine.sh' '$prefix' '' '$work/quotvane.log' - '$exe' "\$@"
EOF
chmod +x "$work/quotvane"
# A prefix's first windows may be made anew as they show; a run that has not ended in 120 s is
# made once more, saying so, rather than holding the test until its time-out.
for attempt in 1 2; do
  status=0
  timeout 120 bash "$here/../e2e/program_under_xvfb.sh" "$work/quotvane" "$site" "$port" page-box ||
    status=$?
  [ "$status" = 124 ] && [ "$attempt" = 1 ] || exit "$status"
  echo "the run did not end in 120 s; it is made once more"
  wineserver -k 2>/dev/null || true
  wineserver -p60 </dev/null >/dev/null 2>&1
done
