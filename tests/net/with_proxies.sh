#!/usr/bin/env bash
# Runs a test program with a squid, a squid that asks for credentials and a dante of its own, on
# free loopback ports it learns from QUOTVANE_TEST_SQUID, QUOTVANE_TEST_SQUID_AUTH and
# QUOTVANE_TEST_DANTE.
#   with_proxies.sh <program> [arguments...]
set -euo pipefail
source "$(dirname "$0")/../support/proxies.sh"
trap stop_proxies EXIT
start_squid
export QUOTVANE_TEST_SQUID=$SQUID_PORT
start_squid auth
export QUOTVANE_TEST_SQUID_AUTH=$SQUID_PORT
start_dante
export QUOTVANE_TEST_DANTE=$DANTE_PORT
"$@"
