#!/usr/bin/env bash
# Installs what is missing, builds the program and the bundled sample site, and starts the
# program. When the build talks to the sample site (the default), the site is started first on
# its loopback port; a build for https (-DQUOTVANE_SITE_SCHEME=https) reaches it through the test
# TLS front, whose CA the program then trusts through SSL_CERT_FILE. With no display, the program
# runs under Xvfb: the script saves a screenshot of the main window after start-up and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cache() { grep "^$1:" build/CMakeCache.txt | cut -d= -f2-; }

targets=(quotvane quotvane_demo_site)
demo=$(cache QUOTVANE_SITE_IS_DEMO)
if [ "$demo" = ON ] && [ "$(cache QUOTVANE_SITE_SCHEME)" = https ]; then
  targets+=(tls_front)
  export QUOTVANE_TLS_FRONT=build/tests/support/tls_front
fi
cmake --build build -j"$(nproc)" --target "${targets[@]}"

if [ "$demo" = ON ]; then
  # The sample site as the site host: on 127.0.0.1, or on ::1 for a build for [::1].
  [[ $(cache QUOTVANE_SITE_HOST) != \[* ]] || export QUOTVANE_DEMO_LISTEN=::1
  source tests/support/start_site.sh
  trap stop_site EXIT
  start_site build/demo/quotvane-demo-site "$(cache QUOTVANE_DEMO_PORT)"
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
