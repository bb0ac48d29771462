#!/usr/bin/env bash
# Builds a second, small tree for a site given the way real sites are, a host name without a
# port, and runs the site address tests there: the program and the sample site must build for
# such a host, and requests must go out with the name alone in their "Host" line.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build-site-host
cmake -S . -B "$tree" -DQUOTVANE_SITE_HOST=quotes.example -DCMAKE_BUILD_TYPE=Debug \
  -DQUOTVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$tree" -j"$(nproc)" --target quotvane quotvane_demo_site site_address_tests
ctest --test-dir "$tree" -L site_address --output-on-failure --no-tests=error
