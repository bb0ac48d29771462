#!/usr/bin/env bash
# Runs the benchmark program with a squid of its own (QUOTVANE_BENCH_SQUID), for its loads through
# a proxy:   bash bench/net/with_squid.sh build/bench/net/grab_bench [benchmark arguments...]
set -euo pipefail
source "$(dirname "$0")/../../tests/support/proxies.sh"
trap stop_proxies EXIT
start_squid
export QUOTVANE_BENCH_SQUID=$SQUID_PORT
"$@"
