#!/usr/bin/env bash
# Runs the real program on a virtual X display through real proxies named the ways a desktop names
# them, each time loading start-up and the link "лучшие" from the sample site:
#   - http_proxy (https_proxy for a build for https) naming a squid, whose log must show the loads
#     (the requests themselves over http, the tunnels over https);
#   - all_proxy naming a dante (socks5h://, and socks5:// with a user and password), whose log
#     must show the connections;
#   - a squid that wants credentials: given in the setting; refused there, so that the program
#     asks for them in its box, where they are typed; and asked for and declined, which ends in the
#     error box with the proxy's 407 status line;
#   - no_proxy naming the site, with the proxy setting naming a port where nothing listens: the
#     program goes straight to the site;
#   - no proxy variable at all, and a GNOME desktop's settings set to a PAC file that sends the site
#     to squid: libproxy reads the settings and runs the script, and the loads reach squid;
#   - the same desktop's settings naming squid by hand, read by the program itself.
# Before the site starts, a proxy where nothing listens and a proxy setting of a kind the program
# cannot use must each end in an error box that says so. No password may appear in the program's
# output or in any box.
# With "named <host>" last, the program was built for a site of that name, which nothing but the
# proxy can find: the sample site then serves on a port of its own, and a squid that sends every
# request there is the program's http_proxy, the one way it can load.
# With "system <set_proxy> <quotvane_for_site> <host>" last, a squid is named in the system's proxy
# settings instead, by `<set_proxy> 127.0.0.1:<squid's port>` (`<set_proxy> none` takes it away
# at the end), where a loopback address is never taken through the proxy: <quotvane> still loads
# from the sample site on loopback straight, while <quotvane_for_site>, the program loading from
# <host> at the site's port, a name only squid finds, loads through squid.
# Usage: proxies_under_xvfb.sh <quotvane> <quotvane_demo_site> <port>
#          [named <host> | system <set_proxy> <quotvane_for_site> <host>]
set -euo pipefail
program=$1 site=$2 port=$3 mode=${4:-}
here=$(dirname "$0")
work=$(mktemp -d)
source "$here/../support/start_site.sh"
source "$here/../support/find_window.sh"
source "$here/../support/proxies.sh"
source "$here/proxy_runs.sh"
trap 'stop_site; stop_proxies; rm -rf "$work"' EXIT

fail=0
dead=$(free_port)

# desktop_pac <dir> <what the script returns for the site>: a GNOME desktop's proxy settings in
# <dir>, in the keyfile that GSettings reads when told to, set to a PAC file beside them; the
# loopback addresses GNOME leaves out by default are left in, since the site is on one.
desktop_pac() {
  mkdir -p "$1/glib-2.0/settings"
  printf 'function FindProxyForURL(url, host) {\n  return "%s";\n}\n' "$2" >"$1/proxy.pac"
  printf "[system/proxy]\nmode='auto'\nautoconfig-url='file://%s/proxy.pac'\nignore-hosts=@as []\n" \
    "$1" >"$1/glib-2.0/settings/keyfile"
}

# desktop_manual <dir> <host> <port>: a GNOME desktop's proxy settings in <dir> naming the proxy
# at <host>:<port> for http and https, loopback addresses left in.
desktop_manual() {
  mkdir -p "$1/glib-2.0/settings"
  printf "[system/proxy]\nmode='manual'\nignore-hosts=@as []\n" >"$1/glib-2.0/settings/keyfile"
  printf "[system/proxy/%s]\nhost='%s'\nport=%s\n" http "$2" "$3" https "$2" "$3" \
    >>"$1/glib-2.0/settings/keyfile"
}

if [ "$mode" = system ]; then
  set_proxy=$5 for_site=$6 host=$7
  echo "== squid in the system's proxy settings"
  start_site "$site" "$port" --log "$work/requests"
  start_squid
  trap 'stop_site; stop_proxies; "$set_proxy" none; rm -rf "$work"' EXIT
  "$set_proxy" "127.0.0.1:$SQUID_PORT"
  run loopback load
  loaded loopback
  sleep 0.3
  ! grep -F "127.0.0.1:$port" "$SQUID_LOG" || { echo "loopback: went through the proxy"; fail=1; }
  program=$for_site run "$host" load
  loaded "$host"
  logged "$host" "$SQUID_LOG" "${logged/127.0.0.1/$host}"
  exit $fail
fi

if [ "$mode" = named ]; then
  named=$5
  echo "== a site named $named, which only the proxy finds"
  backend=$(free_port)
  start_site "$site" "$backend" --log "$work/requests"
  start_squid peer "$backend"
  # squid takes its peer for alive once a first request has gone there.
  for _ in $(seq 50); do
    exec 3<>"/dev/tcp/127.0.0.1/$SQUID_PORT"
    printf 'GET http://%s/index HTTP/1.0\r\n\r\n' "$named" >&3
    reply=$(head -n 1 <&3 || true)
    exec 3<&-
    [[ $reply != *" 200 "* ]] || break
    sleep 0.1
  done
  run named load "http_proxy=http://127.0.0.1:$SQUID_PORT"
  loaded named
  logged named "$SQUID_LOG" "GET http://$named/best"
  exit $fail
fi

echo "== a proxy where nothing listens, and one of an unknown kind"
env "$variable=http://user:deadsecret@127.0.0.1:$dead" bash "$here/error_box_under_xvfb.sh" \
  "$program" none "$port" $'Proxy 127.0.0.1:'"$dead"$': Socket Error # 10061\nConnection refused.' ||
  fail=1
env "$variable=socks4://127.0.0.1:$dead" bash "$here/error_box_under_xvfb.sh" "$program" none \
  "$port" "The proxy in $variable is a socks4 proxy, which this program cannot use: use http, socks5 or socks5h." ||
  fail=1

start_site "$site" "$port" --log "$work/requests"
start_squid
plain=$SQUID_PORT plain_log=$SQUID_LOG
start_squid auth
auth=$SQUID_PORT auth_log=$SQUID_LOG
start_dante

echo "== squid"
run squid load "$variable=http://127.0.0.1:$plain"
loaded squid
# squid logs a tunnel once it closes, which the program's exit did.
logged squid "$plain_log" "$logged"

echo "== dante"
run dante load "all_proxy=socks5h://127.0.0.1:$DANTE_PORT"
loaded dante
logged dante "$DANTE_LOG" "pass(1): tcp/connect"
run dante-user load "all_proxy=socks5://qsocks:qsockspass@127.0.0.1:$DANTE_PORT"
loaded dante-user
logged dante-user "$DANTE_LOG" "username%qsocks@"

echo "== squid with credentials"
run credentials load "$variable=http://quser:qpass@127.0.0.1:$auth"
loaded credentials
logged credentials "$auth_log" " quser "
run typed type:quser:qpass "$variable=http://quser:wrongsecret@127.0.0.1:$auth"
loaded typed
run declined "decline copy" "$variable=http://127.0.0.1:$auth"
expected="Proxy 127.0.0.1:$auth: HTTP/1.1 407 Proxy Authentication Required."
tr -d '\r' <"$work/declined.box" | grep -qxF "$expected" ||
  { echo "declined: no line \"$expected\" in the box"; cat "$work/declined.box"; fail=1; }

echo "== no_proxy"
run no-proxy load "$variable=http://127.0.0.1:$dead" "no_proxy=127.0.0.1"
loaded no-proxy

echo "== a PAC file in the desktop's settings"
desktop_pac "$work/desktop" "PROXY 127.0.0.1:$plain"
from=$(($(wc -l <"$plain_log") + 1))
desktop=(DESKTOP_SESSION=gnome GSETTINGS_BACKEND=keyfile "XDG_CONFIG_HOME=$work/desktop")
# libproxy unloads the PAC runner's JavaScriptCore when the program frees libproxy at its end, so
# what that library's globals held looks lost to LeakSanitizer, under no name a suppression can
# match; this one run is left unchecked for leaks, whose loads the other runs check.
[ -z "${LSAN_OPTIONS:-}" ] || desktop+=("LSAN_OPTIONS=$LSAN_OPTIONS:detect_leaks=0")
run pac load "${desktop[@]}"
loaded pac
logged pac "$plain_log" "$logged" "$from"

echo "== a proxy typed into the desktop's settings"
desktop_manual "$work/manual" 127.0.0.1 "$plain"
from=$(($(wc -l <"$plain_log") + 1))
run manual load DESKTOP_SESSION=gnome GSETTINGS_BACKEND=keyfile "XDG_CONFIG_HOME=$work/manual"
loaded manual
logged manual "$plain_log" "$logged" "$from"

no_secret_shown 'qsockspass|qpass|wrongsecret|deadsecret'
exit $fail
