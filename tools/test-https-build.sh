#!/usr/bin/env bash
# Builds a tree for the sample site reached over https and runs every test whose outcome depends
# on the scheme: the site address tests, the real program under Xvfb (start-up, every link, an
# endless page) and the installed program, each against the sample site behind the TLS front.
# The TLS client and its own tests are in every tree; the main one runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build-https
cmake -S . -B "$tree" -DQUOTVANE_SITE_SCHEME=https -DCMAKE_BUILD_TYPE=Debug \
  -DQUOTVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$tree" -j"$(nproc)" --target quotvane quotvane_demo_site quotvane_docs \
  quotvane_icons tls_front endless_page_site site_address_tests
ctest --test-dir "$tree" -L 'site_address|scheme' --output-on-failure --no-tests=error
