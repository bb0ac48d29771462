#!/usr/bin/env bash
# Runs the real program on a virtual X display through squids that ask for the sign-ins offices
# use, in a Kerberos realm of the test's own (tests/support/signin_lab.sh), each time loading
# start-up and the link "лучшие" from the sample site, with the proxy named "localhost", the host
# of the proxy's Kerberos service:
#   - Negotiate with the user's ticket: no box, squid's log names the user's principal, and the
#     loads after the first need no sign-in of their own;
#   - no ticket, Negotiate alone: an error box with one sentence giving Kerberos's own reason;
#   - no ticket, Negotiate and NTLM: the login box, where user@domain is typed, then the loads;
#   - NTLM with the setting's credentials; and with wrong ones, the box, where a wrong password
#     brings the box again, and Cancel the proxy's 407 line, in a handful of requests;
#   - Digest with the setting's credentials;
#   - all four at once: with a ticket Negotiate wins, with no box; without one NTLM does, with the
#     setting's DOMAIN\user, a name only the NTLM helper takes;
#   - a proxy that answers every NTLM message with a new challenge: an error box naming the proxy
#     after a handful of requests, never a loop.
# An http build loads through the proxy's GET, a build for https through its CONNECT. No password
# and no token may appear in the program's output or in any box.
# With "negotiate" last, only the runs with a ticket are made: the Windows build under Wine, whose
# Kerberos provider uses the realm's ticket when KRB5CCNAME and KRB5_CONFIG reach it.
# Usage: proxy_signin_under_xvfb.sh <quotvane> <quotvane_demo_site> <port> [negotiate]
set -euo pipefail
program=$1 site=$2 port=$3 only=${4:-}
here=$(dirname "$0")
work=$(mktemp -d)
source "$here/../support/find_window.sh"
source "$here/../support/signin_lab.sh"
source "$here/proxy_runs.sh"
trap 'stop_site; stop_signin_lab; rm -rf "$work"' EXIT
fail=0

start_realm
start_site "$site" "$port" --log "$work/requests"
start_signin_squid negotiate
negotiate=$SQUID_PORT negotiate_log=$SQUID_LOG
start_signin_squid negotiate ntlm digest basic
all=$SQUID_PORT all_log=$SQUID_LOG

echo "== Negotiate with a ticket"
get_ticket
run negotiate load "$variable=http://localhost:$negotiate"
loaded negotiate
logged negotiate "$negotiate_log" "$logged"
logged negotiate "$negotiate_log" " quser@QUOTES.TEST "
# The loads after the first go on its signed-in connection.
asked=$(grep -c ' TCP_DENIED/407 ' "$negotiate_log" || true)
[ "$asked" -le 1 ] || { echo "negotiate: $asked sign-ins for one connection"; fail=1; }
echo "== all four offered, with a ticket"
from=$(($(wc -l <"$all_log") + 1))
run all-ticket load "$variable=http://localhost:$all"
loaded all-ticket
logged all-ticket "$all_log" " quser@QUOTES.TEST " "$from"
drop_ticket

if [ "$only" = negotiate ]; then
  no_secret_shown 'qpass|TlRMTVNT|YII[A-Za-z0-9+/]{16}'
  exit $fail
fi

start_signin_squid negotiate ntlm
fallback=$SQUID_PORT fallback_log=$SQUID_LOG
start_signin_squid ntlm
ntlm=$SQUID_PORT ntlm_log=$SQUID_LOG
start_signin_squid digest
digest=$SQUID_PORT digest_log=$SQUID_LOG
start_challenging_proxy

echo "== no ticket, Negotiate alone"
run no-ticket copy "$variable=http://localhost:$negotiate"
box_line no-ticket "^Proxy localhost:$negotiate: Kerberos sign-in failed: No Kerberos credentials available .*\.$"

echo "== no ticket, Negotiate and NTLM"
run fallback type:quser@QUOTES:qpass "$variable=http://localhost:$fallback"
loaded fallback
logged fallback "$fallback_log" " quser@QUOTES "

echo "== NTLM"
run ntlm load "$variable=http://quser:qpass@localhost:$ntlm"
loaded ntlm
logged ntlm "$ntlm_log" " quser "
from=$(($(wc -l <"$ntlm_log") + 1))
run ntlm-wrong "type:QUOTES\\quser:wrongsecret decline copy" "$variable=http://quser:wrongsecret@localhost:$ntlm"
box_line ntlm-wrong "^Proxy localhost:$ntlm: HTTP/1.1 407 Proxy Authentication Required\.$"
asked=$(tail -n "+$from" "$ntlm_log" | grep -c ' TCP_DENIED/407 ' || true)
[ "$asked" -le 12 ] || { echo "ntlm-wrong: $asked requests for three refusals"; fail=1; }

echo "== Digest"
run digest load "$variable=http://quser:qpass@localhost:$digest"
loaded digest
logged digest "$digest_log" " quser "

echo "== all four offered, without a ticket"
from=$(($(wc -l <"$all_log") + 1))
run all-ntlm load "$variable=http://QUOTES%5Cquser:qpass@localhost:$all"
loaded all-ntlm
logged all-ntlm "$all_log" " QUOTES\\\\quser " "$from"

echo "== a proxy that keeps challenging"
run challenging settle "$variable=http://quser:qpass@localhost:$CHALLENGING_PORT"
box_line challenging "^Proxy localhost:$CHALLENGING_PORT: "
asked=$(grep -c '' "$CHALLENGING_LOG" || true)
[ "$asked" -le 12 ] || { echo "challenging: $asked requests"; fail=1; }

no_secret_shown 'qpass|wrongsecret|TlRMTVNT|YII[A-Za-z0-9+/]{16}'
exit $fail
