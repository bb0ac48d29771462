#!/usr/bin/env bash
# Makes a Wine prefix for one run of the tests, and ends it afterwards:
#   wine_prefix.sh make <prefix>   a new prefix, its wineserver kept running
#   wine_prefix.sh end <prefix>    stops its wineserver
# The prefix gets Wine's own fonts (Debian's Wine does not put them in a new prefix), so that Qt's
# default face is Tahoma, and maps the faces the window designs name, which Windows has and Wine
# has not, to their metric twins from fonts-liberation.
#
# The prefix's wineserver and Wine's helper processes are started here with their output going
# nowhere: were they started by a test, they would keep the test's output pipe open after the test
# ends, and ctest waits for that pipe to close.
set -euo pipefail
action=$1 prefix=$2
source "$(dirname "$0")/wine_env.sh"
use_wine_prefix "$prefix"

if [ "$action" = end ]; then
  wineserver -k 2>/dev/null || true
  exit 0
fi

wineserver -k 2>/dev/null || true
rm -rf "$prefix"
wineboot -i >/dev/null 2>&1
cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/"
replacements='HKCU\Software\Wine\Fonts\Replacements'
while IFS='=' read -r face twin; do
  wine reg add "$replacements" /v "$face" /t REG_SZ /d "$twin" /f >/dev/null 2>&1
done <<'FACES'
Arial=Liberation Sans
Arial Unicode MS=Liberation Sans
Courier New=Liberation Mono
MS Sans Serif=Liberation Sans
FACES
# The set-up's own server ends, with the registry saved, once its last program has; the tests'
# server is kept for two minutes after its last program ends, so that it outlives the gaps
# between tests but not a run that was cut short.
wineserver -w
wineserver -p120 </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
