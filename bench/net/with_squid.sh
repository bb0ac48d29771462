#!/usr/bin/env bash
# Runs the benchmark program with squids of its own, for its loads through a proxy: a plain one
# (QUOTVANE_BENCH_SQUID), and in a Kerberos realm where the user holds a ticket, one asking for
# Negotiate (QUOTVANE_BENCH_SQUID_NEGOTIATE) and one for NTLM (QUOTVANE_BENCH_SQUID_NTLM), each
# with its access log in the variable's name with _LOG after it:
#   bash bench/net/with_squid.sh build/bench/net/grab_bench [benchmark arguments...]
set -euo pipefail
source "$(dirname "$0")/../../tests/support/signin_lab.sh"
trap stop_signin_lab EXIT
start_squid
export QUOTVANE_BENCH_SQUID=$SQUID_PORT QUOTVANE_BENCH_SQUID_LOG=$SQUID_LOG
start_realm
get_ticket
start_signin_squid negotiate
export QUOTVANE_BENCH_SQUID_NEGOTIATE=$SQUID_PORT QUOTVANE_BENCH_SQUID_NEGOTIATE_LOG=$SQUID_LOG
start_signin_squid ntlm
export QUOTVANE_BENCH_SQUID_NTLM=$SQUID_PORT QUOTVANE_BENCH_SQUID_NTLM_LOG=$SQUID_LOG
"$@"
