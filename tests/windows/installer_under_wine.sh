#!/usr/bin/env bash
# Installs the Windows installer under Wine as a user would without questions (/S) and checks what
# it put in place: the zip's files under %LOCALAPPDATA%\Programs\Quotvane, nothing else there but
# the uninstaller, the Start-menu shortcut and the entry in the list of installed programs. When
# the build talks to the sample site, the installed program must load its start-up pages from the
# installed sample site (program_under_xvfb.sh). Then the uninstaller (/S) must take away every
# file, the folder, the shortcut and the entry.
# Usage: installer_under_wine.sh <prefix> <setup.exe> <zip's Quotvane folder> <site port|none>
#        <tests/e2e folder> <trust tool>
set -euo pipefail
prefix=$1 setup=$2 zipped=$3 port=$4 e2e=$5 trust=$6
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/wine_env.sh"
use_wine_prefix "$prefix"
# The installer and the uninstaller run on a virtual X display of their own: a window they make,
# even one never shown, starts the prefix's desktop, and the program's windows later go where that
# desktop went. Their output, and that of the helpers Wine starts, goes to a file rather than to
# ctest's pipe.
on_own_display() { xvfb-run -a wine "$@" </dev/null >>"$work/wine.log" 2>&1; }
unix_path() { wine winepath -u "$1" 2>/dev/null </dev/null; }
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quotvane'

local_app_data=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null </dev/null | tr -d '\r')
app_data=$(wine cmd /c echo %APPDATA% 2>/dev/null </dev/null | tr -d '\r')
folder=$(unix_path "$local_app_data\\Programs\\Quotvane")
shortcut=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Quotvane.lnk")
site_shortcut=${shortcut%.lnk}" sample site.lnk"
echo "installing into $folder"
[ ! -e "$folder" ] || { echo "$folder exists before the install"; exit 1; }

on_own_display "$setup" /S
fail=0
(cd "$zipped" && find . -type f | sort) >"$work/zipped"
(cd "$folder" && find . -type f | sort) >"$work/installed"
grep -vx './uninstall.exe' "$work/installed" >"$work/installed-without-uninstaller" || true
if ! diff -u "$work/zipped" "$work/installed-without-uninstaller"; then
  echo "the installed files differ from the zip's"
  fail=1
fi
grep -qx './uninstall.exe' "$work/installed" || { echo "no uninstaller"; fail=1; }
while read -r file; do
  cmp -s "$zipped/$file" "$folder/$file" || { echo "$file differs from the zip's"; fail=1; }
done <"$work/zipped"
[ -f "$shortcut" ] || { echo "no Start-menu shortcut at $shortcut"; fail=1; }
if [ "$port" != none ]; then
  [ -f "$site_shortcut" ] || { echo "no Start-menu shortcut for the sample site"; fail=1; }
fi
wine reg query "$key" 2>/dev/null </dev/null | tr -d '\r' >"$work/entry" || true
echo "installed programs entry:"
sed 's/^/  /' "$work/entry"
for value in "DisplayName REG_SZ Quotvane" "Publisher REG_SZ Quotvane developers" \
  "UninstallString REG_SZ \"$local_app_data\\Programs\\Quotvane\\uninstall.exe\"" \
  "QuietUninstallString REG_SZ \"$local_app_data\\Programs\\Quotvane\\uninstall.exe\" /S"; do
  tr -s ' ' <"$work/entry" | grep -qxF " $value" || { echo "  no value $value"; fail=1; }
done

if [ "$port" != none ]; then
  # The installed programs, each one file for the scripts, as in the end-to-end tests: the
  # program's output goes to a file, the site's to the script that starts it.
  wrap() {
    printf '#!/bin/sh\nexec bash "%s/under_wine.sh" "%s" "" "%s" "%s" "%s" "$@"\n' "$here" \
      "$prefix" "$2" "$3" "$folder/$1.exe" >"$work/$1"
    chmod +x "$work/$1"
  }
  wrap quotvane "$work/quotvane.log" "$trust"
  wrap quotvane-demo-site - -
  bash "$e2e/program_under_xvfb.sh" "$work/quotvane" "$work/quotvane-demo-site" "$port" || fail=1
fi

# The uninstaller runs from a copy of itself, which it starts and leaves: wait for its work.
on_own_display "$folder/uninstall.exe" /S
for _ in $(seq 100); do
  [ -e "$folder" ] || [ -e "$shortcut" ] || break
  sleep 0.2
done
sleep 1
[ ! -e "$folder" ] || { echo "left behind:"; find "$folder"; fail=1; }
[ ! -e "$shortcut" ] || { echo "the shortcut is left behind"; fail=1; }
[ ! -e "$site_shortcut" ] || { echo "the sample site's shortcut is left behind"; fail=1; }
if wine reg query "$key" </dev/null >/dev/null 2>&1; then
  echo "the installed programs entry is left behind"
  fail=1
fi
[ "$fail" = 0 ] && echo "installed, ran and uninstalled"
exit $fail
