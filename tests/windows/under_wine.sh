#!/usr/bin/env bash
# Runs a program of the Windows build under Wine for the end-to-end scripts, which start it as they
# start a Linux program: one file, the program's own arguments, its status as the file's.
# Usage: under_wine.sh <prefix> <DLL folders, ':'-separated, or ""> <output file or -> <trust tool
#        or -> <program.exe> [arguments...]
# A program from the zip or the installed folder has its DLLs beside it and is given no folders.
# Its output goes to the output file, where Wine's helper processes started on its behalf write
# too: on the script's own output they would keep ctest waiting.
#
# The program trusts what the system trusts. On Linux the scripts hand it the TLS front's CA in
# SSL_CERT_FILE (tests/support/start_site.sh); here, given the trust tool, that CA is put into the
# prefix's ROOT store for as long as the program runs, through the Windows API.
set -euo pipefail
prefix=$1 dll_dirs=$2 output=$3 trust=$4 program=$5
shift 5
source "$(dirname "$0")/wine_env.sh"
use_wine_prefix "$prefix"
use_dll_folders "$dll_dirs"
[ "$output" = - ] || exec >>"$output" 2>&1

if [ "$trust" = - ] || [ -z "${SSL_CERT_FILE:-}" ]; then
  # The program's own process, which the scripts may stop as they stop a Linux one.
  exec wine "$program" "$@" </dev/null
fi
ca=$(windows_path "$SSL_CERT_FILE")
wine "$trust" add "$ca" </dev/null
wine "$program" "$@" </dev/null &
program_pid=$!
trap 'kill "$program_pid" 2>/dev/null' TERM INT
status=0
wait "$program_pid" || status=$?
wine "$trust" remove "$ca" </dev/null
exit "$status"
