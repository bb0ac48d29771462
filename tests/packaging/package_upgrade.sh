#!/usr/bin/env bash
# Builds the package once more from the same commit for another site, in a tree of its own kept
# between runs, and checks that the two packages have different versions and replace each other:
# installed over the other in a scratch root with dpkg, the installed program, manual page and
# dpkg's record are the new one's, and the sample site's systemd units are gone with the package
# for the other site; and apt, asked in simulation with that record, plans to install
# either file with the README's install command, whether its version is higher, lower or the same.
# Usage: package_upgrade.sh <build dir> <folder of its package> <cmake generator> <C++ compiler>
set -euo pipefail
build=$1 generator=$3 compiler=$4
first=$(realpath "$2"/quotvane_*.deb)
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$build/package-other-site
other_site=http://upgrade-test.example

# Unoptimized and without debugging information: the quickest build of what the package holds.
if [ ! -f "$tree/CMakeCache.txt" ]; then
  cmake -S "$source" -B "$tree" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE=None -DQUOTVANE_SITE_HOST="${other_site#http://}" \
    -DQUOTVANE_BUILD_TESTS=OFF -DQUOTVANE_BUILD_BENCHMARKS=OFF >"$work/log" 2>&1 ||
    { cat "$work/log"; exit 1; }
fi
# One job: the tests around this one keep the other core.
{ cmake --build "$tree" -j1 && (cd "$tree" && cpack -G DEB -B "$work/other"); } >"$work/log" 2>&1 ||
  { cat "$work/log"; exit 1; }
second=$(echo "$work"/other/quotvane_*.deb)

version() { dpkg-deb -f "$1" Version; }
site() { dpkg-deb -f "$1" Description | sed -n 's/.*reads its quotes from \([^ ]*\)\..*/\1/p'; }
[ "$(site "$second")" = $other_site ] || { echo "the second package's site: $(site "$second")"; exit 1; }
[ "$(site "$first")" != $other_site ] || { echo "both packages are for $other_site"; exit 1; }
[ "$(version "$first")" != "$(version "$second")" ] ||
  { echo "two sites, one version: $(version "$first")"; exit 1; }
echo "$(site "$first"): $(version "$first")"
echo "$other_site: $(version "$second")"

fail=0
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The libraries the program needs are not in the scratch root; its files are all that matter here.
dpkg_install() { dpkg --root="$root" --log=/dev/null --force-depends -i "$1" >"$work/log" 2>&1; }
# installed <package>: the installed program, manual page and record must be that package's.
installed() {
  local deb=$1 site; site=$(site "$1")
  local got; got=$(dpkg --root="$root" -s quotvane | sed -n 's/^Version: //p')
  [ "$got" = "$(version "$deb")" ] || { echo "dpkg records $got, not $(version "$deb")"; fail=1; }
  grep -qaF "$site" "$root/usr/bin/quotvane" || { echo "the installed program is not for $site"; fail=1; }
  zcat "$root/usr/share/man/man1/quotvane.1.gz" | grep -qF "$site" ||
    { echo "the installed manual page does not name $site"; fail=1; }
}
# The README's command, with the file name left out: "apt install <options> ./build-install/...".
options=$(sed -n 's|^\(sudo \)\{0,1\}apt install \(.*\)\./build-install/quotvane_\*\.deb$|\2|p' \
  "$source/README.md")
[ "$(wc -l <<<"$options")" = 1 ] || { echo "no one apt install command in the README"; exit 1; }
options=${options% }

for pair in "$second $first" "$first $second"; do
  read -r old new <<<"$pair"
  { dpkg_install "$old" && dpkg_install "$new"; } || { cat "$work/log"; exit 1; }
  installed "$new"
  # Only a build for the sample site starts it: the other site's package leaves none of its units.
  if [ "$new" = "$second" ] && [ -n "$(find "$root/usr/lib/systemd" -mindepth 1 2>/dev/null)" ]; then
    echo "systemd units installed with the package for $other_site:"
    find "$root/usr/lib/systemd"
    fail=1
  fi
  # The system's own record, with the package as dpkg recorded it: apt takes a package for the
  # installed one only when the fields it compares are the same.
  { awk -v RS= -v ORS='\n\n' '!/^Package: quotvane\n/' /var/lib/dpkg/status
    cat "$root/var/lib/dpkg/status"; } >"$work/status"
  for file in "$first" "$second"; do
    # shellcheck disable=SC2086
    plan=$(apt-get -s -o Dir::State::status="$work/status" install $options "$file" 2>&1) || true
    grep -qF "Inst quotvane [$(version "$new")] ($(version "$file") local-deb" <<<"$plan" || {
      echo "apt install $options over $(version "$new") does not install $(version "$file"):"
      grep -v '^ ' <<<"$plan"
      fail=1
    }
  done
done
[ "$fail" = 0 ] && echo "each installs over the other in a scratch root;" \
  "apt install $options installs either over either"
exit $fail
