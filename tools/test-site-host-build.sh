#!/usr/bin/env bash
# Builds two small trees for sites given the ways real sites are, and runs the site address tests
# there: a host name without a port, whose requests must go out with the name alone in their
# "Host" line; and the IPv6 loopback address with a port, whose "Host" line carries the brackets,
# and whose real program must load its start-up pages from the sample site listening on [::1],
# started by hand and as its socket unit starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
configure() {
  cmake -S . -B "$1" -DQUOTVANE_SITE_HOST="$2" -DCMAKE_BUILD_TYPE=Debug \
    -DQUOTVANE_BUILD_BENCHMARKS=OFF >/dev/null
}

tree=build-site-host
configure "$tree" quotes.example
cmake --build "$tree" -j"$(nproc)" --target quotvane quotvane_demo_site site_address_tests
ctest --test-dir "$tree" -L site_address --output-on-failure --no-tests=error

tree=build-site-ipv6
demo_port=$(sed -n 's/^QUOTVANE_DEMO_PORT:STRING=//p' build-site-host/CMakeCache.txt)
configure "$tree" "[::1]:$demo_port"
cmake --build "$tree" -j"$(nproc)" --target quotvane quotvane_demo_site site_address_tests
ctest --test-dir "$tree" -R '^(SiteAddress\.|e2e_(program|activated_site)_under_xvfb$)' \
  --output-on-failure --no-tests=error
