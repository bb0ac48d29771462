#!/usr/bin/env bash
# Installs, from Debian 12's packages, whatever of the build and test tools is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
  xvfb xauth xdotool xclip x11-utils imagemagick
  # The accessibility test: the AT-SPI bus and registry, a private session bus to start them on,
  # and the Python bindings that read the program through them as a screen reader does.
  at-spi2-core dbus python3-pyatspi
  libssl-dev
  # The desktop's proxy settings on Linux: GIO reads GNOME's through GSettings, and libproxy runs a
  # PAC file or auto-detection where they name one.
  libglib2.0-dev libproxy-dev
  desktop-file-utils appstream man-db lintian dpkg-dev file
  # systemd-analyze checks the sample site's user units; systemd-socket-activate starts the site
  # as its socket unit does.
  systemd
  # Real proxies for the tests, each started by its test: squid (HTTP, CONNECT, Basic credentials)
  # and dante (SOCKS5); openssl makes their password files.
  squid dante-server openssl
  # libproxy's plugins that read a GNOME desktop's proxy settings and run the PAC file they name,
  # for the test that finds squid that way.
  libproxy1-plugin-gsettings libproxy1-plugin-webkit
  # A Kerberos realm of the tests' own (KDC, kadmin.local, kinit) for the proxy sign-in tests, and
  # the GSS-API headers through which the program signs in with the user's ticket.
  krb5-kdc krb5-admin-server krb5-user libkrb5-dev
  # The real screen reader, run silent by the tests to log what it would speak.
  orca
  # curl, beside which grab_bench measures the client through squid.
  curl
  # The Windows build (tools/build-windows.sh): the cross compiler with posix threads, Wine and
  # its fonts to run the Windows tests, NSIS for the installer.
  g++-mingw-w64-x86-64-posix wine wine64 fonts-wine nsis xz-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  # The proxies' packages would start them as the system's services; the tests start their own.
  # policy-rc.d keeps them from starting while they are installed, and they stay disabled.
  keep_from_starting=""
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    keep_from_starting=/usr/sbin/policy-rc.d
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$keep_from_starting" >/dev/null
    $sudo chmod 755 "$keep_from_starting"
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  [ -z "$keep_from_starting" ] || $sudo rm -f "$keep_from_starting"
  $sudo systemctl disable squid danted >/dev/null 2>&1 || true
fi
