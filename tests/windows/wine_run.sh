#!/usr/bin/env bash
# Runs a Windows program under Wine in the tests' Wine prefix, finding the DLLs of the SDK and the
# compiler in their own folders: the emulator through which ctest starts the Windows build's test
# programs. The program's output goes through a file: the helper processes Wine starts on demand
# (explorer.exe for the desktop) inherit it and outlive the program, and had they inherited
# ctest's pipe, ctest would wait for them.
# Usage: wine_run.sh <prefix> <DLL folders, ':'-separated> <program> [arguments...]
set -euo pipefail
prefix=$1 dll_dirs=$2
shift 2
source "$(dirname "$0")/wine_env.sh"
use_wine_prefix "$prefix"
use_dll_folders "$dll_dirs"
# Wine closes a socket told to reset its connection now with a reset, now gracefully: the client
# tests pass over the cases that need the reset.
export QUOTVANE_TEST_NO_RESETS=1
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
wine "$@" </dev/null >"$output" 2>&1 || status=$?
cat "$output"
exit "$status"
