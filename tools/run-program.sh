#!/usr/bin/env bash
# Installs what is missing, builds the program and the bundled sample site, and starts the
# program. When the build talks to the sample site (the default), the site is started first on
# its loopback port. With no display, the program runs under Xvfb: the script saves a screenshot
# of the main window after start-up and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quotvane quotvane_demo_site

site_pid=""
if grep -qx 'QUOTVANE_SITE_IS_DEMO:INTERNAL=ON' build/CMakeCache.txt; then
  build/demo/quotvane-demo-site &
  site_pid=$!
  trap 'kill "$site_pid" 2>/dev/null; wait "$site_pid" 2>/dev/null || true' EXIT
  sleep 0.5
fi

if [ -n "${DISPLAY:-}" ]; then
  build/quotvane
  exit 0
fi

shot=${QUOTVANE_SCREENSHOT:-build/main-window.png}
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  build/quotvane &
  app=$!
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "^Quotvane v1.0$" | head -n 1)
  sleep 1
  import -window "$id" "$1"
  xdotool windowfocus --sync "$id" key Escape
  wait "$app"
' _ "$shot"
echo "Screenshot of the main window saved to $shot"
