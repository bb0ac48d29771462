#!/usr/bin/env bash
# Lists the Windows zip and compares it with the files it must hold, no more and no fewer; then
# unpacks it for the end-to-end tests, which run its programs as a user would.
# Usage: zip_content.sh <zip> <expected list> <scheme> <unpack folder>
# The list holds one path a line; a path followed by "https" is shipped only by a build for https,
# whose program alone loads OpenSSL.
set -euo pipefail
zip=$1 list=$2 scheme=$3 unpacked=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

while read -r path only; do
  [ -z "$only" ] || [ "$only" = "$scheme" ] && echo "$path"
done <"$list" | sort >"$work/expected"
cmake -E tar tf "$zip" | grep -v '/$' | sort >"$work/shipped"
echo "$(wc -l <"$work/shipped") files in $(basename "$zip"):"
sed 's/^/  /' "$work/shipped"
fail=0
if ! diff -u "$work/expected" "$work/shipped" >"$work/diff"; then
  echo "expected (-) and shipped (+) differ:"
  tail -n +3 "$work/diff" | grep '^[-+]'
  fail=1
fi
# Every program and DLL is a 64-bit Windows binary without debugging information.
(cd "$work" && cmake -E tar xf "$zip")
while read -r path; do
  case $path in
    *.exe | *.dll)
      headers=$(x86_64-w64-mingw32-objdump -f "$work/$path")
      grep -q "file format pei-x86-64" <<<"$headers" || { echo "$path: not a 64-bit Windows binary"; fail=1; }
      ! grep -q "HAS_DEBUG" <<<"$headers" || { echo "$path: not stripped"; fail=1; }
      ;;
  esac
done <"$work/shipped"

rm -rf "$unpacked"
mkdir -p "$unpacked"
cp -r "$work/Quotvane" "$unpacked/"
exit $fail
