#!/usr/bin/env bash
# Works out package versions with the build's own step (cmake/PackageVersion.cmake) in scratch git
# repositories and checks how they order: a later commit above an earlier one, uncommitted changes
# between the two, two sites of one commit apart, and trees without history of their own below
# everything; and that the templates get the version, rewritten only when it changes.
# Usage: package_version.sh <repository>
set -euo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
# version <source dir> <site>: prints the version the build step gives that tree.
version() {
  cmake -DSOURCE_DIR="$1" -DPROJECT_VERSION=1.0 -DSITE="$2" -DVERSION_FILE="$work/version" \
    -DTEMPLATES= -P "$repo/cmake/PackageVersion.cmake" && cat "$work/version"
}
commit() {
  git -C "$work/tree" -c user.name=Test -c user.email=test@quotvane.org commit -qam "$1"
}
site=http://127.0.0.1:48081 other=https://quotes.example

mkdir -p "$work/tree/sub" "$work/empty" "$work/loose"
git -C "$work/empty" init -q
git -C "$work/tree" init -q
echo one >"$work/tree/file" && git -C "$work/tree" add file && commit first
first=$(version "$work/tree" $site)
first_other=$(version "$work/tree" $other)
hash=$(git -C "$work/tree" rev-parse --short HEAD)
echo two >"$work/tree/file"
dirty=$(version "$work/tree" $site)
commit second
second=$(version "$work/tree" $site)
loose=$(version "$work/loose" $site)
inside=$(version "$work/tree/sub" $site)
unborn=$(version "$work/empty" $site)

site_hash=$(printf %s $site | sha256sum | cut -c1-8)
[ "$first" = "1.0+1.g$hash.s$site_hash" ] || { echo "first commit: $first"; fail=1; }
[ "$dirty" = "$first.dirty" ] || { echo "uncommitted change: $dirty"; fail=1; }
[ "$first_other" != "$first" ] || { echo "two sites share the version $first"; fail=1; }
for tree in "$loose" "$inside" "$unborn"; do
  [ "$tree" = "1.0+0.s$site_hash" ] || { echo "tree without history of its own: $tree"; fail=1; }
done
# Each a line: a version that must order below the next.
order=("$loose" "$first" "$dirty" "$second")
for i in 1 2 3; do
  dpkg --compare-versions "${order[i - 1]}" lt "${order[i]}" ||
    { echo "${order[i - 1]} does not order below ${order[i]}"; fail=1; }
done
# Debian's own parser, which reads the changelog the version goes into, must take each.
for v in "${order[@]}" "$first_other"; do
  printf 'p (%s) unstable; urgency=low\n\n  * x\n\n -- T <t@quotvane.org>  Thu, 17 Dec 2026 12:00:00 +0000\n' \
    "$v" >"$work/changelog"
  [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$v" ] || { echo "$v unparsed"; fail=1; }
done

echo 'v=@QUOTVANE_PACKAGE_VERSION@' >"$work/template"
fill() {
  cmake -DSOURCE_DIR="$work/tree" -DPROJECT_VERSION=1.0 -DSITE=$site \
    -DVERSION_FILE="$work/version" "-DTEMPLATES=$work/template=$work/filled" \
    -P "$repo/cmake/PackageVersion.cmake"
}
fill
[ "$(cat "$work/filled")" = "v=$second" ] || { echo "template filled as $(cat "$work/filled")"; fail=1; }
touch -d '2000-01-01' "$work/filled" "$work/version"
fill
[ -z "$(find "$work/filled" "$work/version" -newermt 2001-01-01)" ] ||
  { echo "an unchanged version rewrote its files"; fail=1; }
echo "versions: $loose < $first < $dirty < $second; other site: $first_other"
exit $fail
