#!/usr/bin/env bash
# Builds three small trees for sites given the ways real sites are, and runs the site address tests
# there: a host name without a port, whose requests must go out with the name alone in their
# "Host" line, and whose real program, which cannot find that name by itself, must load through a
# proxy; the IPv6 loopback address with a port, whose "Host" line carries the brackets, and whose
# real program must load its start-up pages from the sample site listening on [::1], started by
# hand and as its socket unit starts it; and the same address over https, whose real program must
# load them through the TLS front listening there.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/tree.sh
options=(-DCMAKE_BUILD_TYPE=Debug -DQUOTVANE_BUILD_BENCHMARKS=OFF)

targets=(quotvane quotvane_demo_site site_address_tests)
tests=(-L 'site_address|named_site')
build_and_test build-site-host -DQUOTVANE_SITE_HOST=quotes.example "${options[@]}"

demo_port=$(sed -n 's/^QUOTVANE_DEMO_PORT:STRING=//p' build-site-host/CMakeCache.txt)
targets=(quotvane quotvane_demo_site site_address_tests)
tests=(-R '^(SiteAddress\.|e2e_(program|activated_site)_under_xvfb$)')
build_and_test build-site-ipv6 -DQUOTVANE_SITE_HOST="[::1]:$demo_port" "${options[@]}"

targets=(quotvane quotvane_demo_site tls_front)
tests=(-R '^e2e_program_under_xvfb$')
build_and_test build-site-ipv6-https -DQUOTVANE_SITE_HOST="[::1]:$demo_port" \
  -DQUOTVANE_SITE_SCHEME=https "${options[@]}"
