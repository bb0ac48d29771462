#!/usr/bin/env bash
# Checks the sample site's installed systemd user units as the user manager reads them, with
# `systemd-analyze verify --user`: every setting understood, the service's program there and
# executable, the manual page they name found in <man folder>; anything it says fails. The socket
# must be enabled by the link in sockets.target.wants.
# Usage: verify_user_units.sh <user unit folder> <man folder>
set -euo pipefail
units=$1 man=$2
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

link=$(readlink "$units/sockets.target.wants/quotvane-demo-site.socket" || true)
[ "$link" = ../quotvane-demo-site.socket ] ||
  { echo "sockets.target.wants/quotvane-demo-site.socket links to \"$link\""; exit 1; }
report=$(cd "$units" && XDG_RUNTIME_DIR=$runtime MANPATH=$man \
  systemd-analyze verify --user quotvane-demo-site.socket quotvane-demo-site.service 2>&1) ||
  { echo "systemd-analyze verify fails: $report"; exit 1; }
[ -z "$report" ] || { echo "systemd-analyze verify: $report"; exit 1; }
echo "systemd-analyze verify passes the user units in $units; sockets.target wants the socket"
