#!/usr/bin/env bash
# Names a proxy in the Internet settings of a Wine prefix as Windows' own settings page keeps it,
# or takes it away again:
#   internet_settings.sh <prefix> <host:port>   every site through that HTTP proxy
#   internet_settings.sh <prefix> none          no proxy, as the prefix was made
# Windows keeps the setting twice: as DefaultConnectionSettings under Connections, which WinHTTP
# (and so Qt) reads, and as ProxyEnable and ProxyServer, which WinINet reads. Both are written.
set -euo pipefail
prefix=$1 proxy=$2
source "$(dirname "$0")/wine_env.sh"
use_wine_prefix "$prefix"
settings='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'

# reg <arguments...>: Wine's reg, its output and that of the helpers it starts kept off ours.
reg() {
  wine reg "$@" </dev/null >/dev/null 2>&1
}

if [ "$proxy" = none ]; then
  reg delete "$settings\\Connections" /v DefaultConnectionSettings /f || true
  reg delete "$settings" /v ProxyEnable /f || true
  reg delete "$settings" /v ProxyServer /f || true
  exit 0
fi

# A number as the four bytes of a little-endian DWORD, in hex.
dword() {
  printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255))
}
# A string after its length, in hex.
text() {
  dword ${#1}
  printf '%s' "$1" | od -An -tx1 | tr -d ' \n'
}
# The version (0x46), a count of changes, the flags "direct" (1) and "proxy" (2), the proxy, an
# empty bypass list and no PAC address, then fields Windows keeps after them, zero here.
blob="$(dword 0x46)$(dword 1)$(dword 3)$(text "$proxy")$(text "")$(text "")$(printf '%064d' 0)"
reg add "$settings\\Connections" /v DefaultConnectionSettings /t REG_BINARY /d "$blob" /f
reg add "$settings" /v ProxyEnable /t REG_DWORD /d 1 /f
reg add "$settings" /v ProxyServer /t REG_SZ /d "$proxy" /f
