#!/usr/bin/env bash
# Builds the Windows SDK archive that tools/build-windows.sh uses, from Debian 12's own source
# packages: Qt 6.4.2 qtbase and OpenSSL 3.0, cross-compiled for x86_64-w64-mingw32 with Debian's
# mingw-w64 (posix threads), using Debian's host Qt tools of the same version. It takes about
# 35 minutes on two cores, and needs root (or sudo) for apt.
#   bash tools/build-windows-sdk.sh [WORK_DIR]
#     -> build-windows-sdk/quotvane-windows-sdk.tar.xz; then
#   QUOTVANE_WINDOWS_SDK=build-windows-sdk bash tools/build-windows.sh
# WORK_DIR (default build-windows-sdk/work) holds the sources and the build trees.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$PWD/build-windows-sdk
work=$(realpath -m "${1:-$out/work}")
mkdir -p "$out" "$work/src" "$work/build"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive

# Packages: the compiler, the host Qt tools, the build tools, and a deb-src entry for the sources.
$sudo apt-get install -y -qq --no-install-recommends g++-mingw-w64-x86-64-posix mingw-w64-tools \
  qt6-base-dev qt6-base-dev-tools ninja-build cmake perl dpkg-dev xz-utils >/dev/null
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$(sed -n 's/^URIs: //p' /etc/apt/sources.list.d/debian.sources | head -n 1)" |
    $sudo tee /etc/apt/sources.list.d/quotvane-src.sources >/dev/null
  $sudo apt-get update -qq
fi
(cd "$work/src" && apt-get source -qq qt6-base openssl)
qtsrc=$(ls -d "$work"/src/qt6-base-*/ | head -n 1)
sslsrc=$(ls -d "$work"/src/openssl-*/ | head -n 1)

# Qt 6.4 links the windows platform plugin against the DirectWrite font database whenever
# directwrite3 is on, but QtGui compiles that database only with direct2d as well; with direct2d
# off (no OpenGL/Direct2D here) the plugin does not link. Guard the plugin's use the same way.
sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
  "$qtsrc/src/plugins/platforms/windows/qwindowsintegration.cpp"

# The toolchain Qt itself is built with: the cross compilers, everything else in the mingw sysroot.
cat >"$work/mingw-w64.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

sdk="$work/sdk"
rm -rf "$sdk"
mkdir -p "$work/build/qtbase" && cd "$work/build/qtbase"
"$qtsrc/configure" -prefix "$sdk/qt" -release -shared \
  -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- -qt-host-path /usr \
  -nomake tests -nomake examples \
  -no-opengl -no-vulkan -no-dbus -no-icu -no-ssl -qt-freetype \
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-harfbuzz \
  -no-feature-sql -no-feature-concurrent -no-feature-xml -no-feature-printsupport \
  -no-feature-tabletevent -no-feature-androiddeployqt -no-feature-zstd -no-feature-direct2d \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build . --parallel "$(nproc)"
cmake --install .

mkdir -p "$work/build/openssl" && cd "$work/build/openssl"
perl "$sslsrc/Configure" mingw64 --cross-compile-prefix=x86_64-w64-mingw32- \
  --prefix="$sdk/openssl" --openssldir="$sdk/openssl/ssl" --libdir=lib shared no-tests
make -j"$(nproc)"
make install_sw install_ssldirs
rm -f "$sdk"/openssl/lib/libcrypto.a "$sdk"/openssl/lib/libssl.a

# The toolchain that users of the SDK get (cmake/WindowsToolchain.cmake includes it): it also finds
# Qt and OpenSSL in the SDK's own folders.
cat >"$sdk/mingw-w64.cmake" <<'TOOLCHAIN'
# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads), finding Qt and OpenSSL
# in this SDK (the folders beside this file) and everything else in the mingw sysroot.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_CURRENT_LIST_DIR}/qt ${CMAKE_CURRENT_LIST_DIR}/openssl)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Host Qt of the same version (Debian's qt6-base-dev-tools)")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")
endif()
TOOLCHAIN
# Release DLLs without their symbol tables: a third of the size.
find "$sdk" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
tar -C "$sdk" -cJf "$out/quotvane-windows-sdk.tar.xz" .
echo "wrote $out/quotvane-windows-sdk.tar.xz"
