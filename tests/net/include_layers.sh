#!/usr/bin/env bash
# The network code's layers, checked on its include lines: from the system seam (net/sys/) up
# through sockets, proxies and the HTTP client (net/, net/proxy/) to TLS (net/tls/), every arrow
# points down, and nothing in net/ reaches the program's other folders.
#   include_layers.sh <source tree>
set -euo pipefail
cd "$1"
fail=0
# check <files...> -- <allowed include pattern>: every project include of the files matches.
check() {
  local allowed=${*: -1} file line
  for file in "${@:1:$#-2}"; do
    while IFS= read -r line; do
      echo "$file includes $line, which its layer may not"
      fail=1
    done < <(grep -oE '^#include "[^"]+"' "$file" | cut -d'"' -f2 | grep -vE "$allowed" || true)
  done
}
check net/sys/* -- '^net/sys/'
check net/*.h net/*.cpp net/proxy/* -- '^net/((sys|proxy|auth)/)?[a-z_0-9]+\.h$'
# The sign-in schemes lean only on each other and on the error and case helpers below them.
check net/auth/* -- '^net/(auth/[a-z_0-9]+|errors|ascii_case)\.h$'
check net/tls/* -- '^net/((sys|tls)/)?[a-z_0-9]+\.h$'
exit "$fail"
