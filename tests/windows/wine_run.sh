#!/usr/bin/env bash
# Runs a Windows program under Wine in the tests' Wine prefix, finding the DLLs and Qt plugins of
# the SDK and the compiler in their own folders: the emulator through which ctest starts the
# Windows build's test programs.
# Usage: wine_run.sh <prefix> <DLL folders, ':'-separated> <Qt plugin folder> <program> [arguments...]
set -euo pipefail
prefix=$1 dll_dirs=$2 plugins=$3
shift 3
source "$(dirname "$0")/wine_env.sh"
use_wine_prefix "$prefix"
search=""
IFS=: read -ra dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do search+="${search:+;}$(windows_path "$dir")"; done
WINEPATH=$search QT_PLUGIN_PATH=$(windows_path "$plugins")
export WINEPATH QT_PLUGIN_PATH
exec wine "$@"
