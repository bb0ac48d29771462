#!/usr/bin/env bash
# Builds Quotvane for 64-bit Windows in build-windows/, runs the Windows tests under Wine, and
# leaves the zip and the installer there:
#   bash tools/build-windows.sh [extra cmake arguments, e.g. -DQUOTVANE_SITE_SCHEME=https]
# Qt and OpenSSL for Windows come from the Windows SDK archive: $QUOTVANE_WINDOWS_SDK (the archive,
# or a folder that holds quotvane-windows-sdk.tar.xz), else ../shared/windows-sdk beside the
# source tree. It is unpacked into build-windows/sdk, again only when the archive changed.
# tools/build-windows-sdk.sh makes the archive from Debian's source packages.
# QUOTVANE_WINDOWS_TREE names another build tree instead of build-windows/, e.g. for a second
# build for https beside the default one.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tree=${QUOTVANE_WINDOWS_TREE:-build-windows}

archive=${QUOTVANE_WINDOWS_SDK:-../shared/windows-sdk}
[ ! -d "$archive" ] || archive=$archive/quotvane-windows-sdk.tar.xz
if [ ! -f "$archive" ]; then
  echo "No Windows SDK archive at $archive: set QUOTVANE_WINDOWS_SDK, or make one with" \
    "tools/build-windows-sdk.sh" >&2
  exit 1
fi
sdk=$PWD/$tree/sdk
unpacked=$(sha256sum <"$archive" | cut -d' ' -f1)
if [ "$(cat "$sdk/.archive" 2>/dev/null)" != "$unpacked" ]; then
  rm -rf "$sdk"
  mkdir -p "$sdk"
  tar -xJf "$archive" -C "$sdk"
  echo "$unpacked" >"$sdk/.archive"
fi

source tools/tree.sh
build_and_test "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/WindowsToolchain.cmake" \
  -DQUOTVANE_WINDOWS_SDK_DIR="$sdk" -DQUOTVANE_BUILD_BENCHMARKS=OFF "$@"
echo "Built for Windows:"
ls -1 "$tree"/quotvane-*-windows-x64.zip "$tree"/quotvane-*-setup.exe
