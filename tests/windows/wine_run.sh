#!/usr/bin/env bash
# Runs a Windows program under Wine in the tests' Wine prefix, finding the DLLs of the SDK and the
# compiler in their own folders: the emulator through which ctest starts the Windows build's test
# programs.
# Usage: wine_run.sh <prefix> <DLL folders, ':'-separated> <program> [arguments...]
set -euo pipefail
prefix=$1 dll_dirs=$2
shift 2
source "$(dirname "$0")/wine_env.sh"
use_wine_prefix "$prefix"
search=""
IFS=: read -ra dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do search+="${search:+;}$(windows_path "$dir")"; done
export WINEPATH=$search
exec wine "$@"
