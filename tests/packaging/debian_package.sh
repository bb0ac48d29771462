#!/usr/bin/env bash
# Makes the Debian package with cpack from the build tree and checks its control fields, its
# version (the build's own, also in the changelog and the AppStream release), that it holds exactly
# the installed files under /usr, its systemd user units when the build ships them (<user units>
# ON) as systemd-analyze verify sees them installed, and what lintian says of it: no error, and no
# warning beyond those accepted below, each with the reason it stays. The package is left in
# <package dir>.
# Usage: debian_package.sh <build dir> <app id> <project version> <package dir> <user units>
set -euo pipefail
build=$1 id=$2 project_version=$3 kept=$4 units=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/installed_files.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Tags lintian may report as warnings, one a line with why it stays.
accepted_warnings=()

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
version=$(cat "$build/packaging/package-version.txt")
deb=$(echo "$work"/quotvane_"$version"_*.deb)
[ -f "$deb" ] || { echo "no package made"; cat "$work/cpack.log"; exit 1; }
rm -rf "$kept" && mkdir -p "$kept" && cp "$deb" "$kept/"

fail=0
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  local got; got=$(field "$1")
  [ "$got" = "$2" ] || { echo "$1: \"$got\", expected \"$2\""; fail=1; }
}
expect_field Package quotvane
expect_field Version "$version"
[[ $version == "$project_version+"* ]] ||
  { echo "version $version does not begin with $project_version+"; fail=1; }
packed() { dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/$1"; }
changelog=$(packed doc/quotvane/changelog.gz | gzip -d | sed -n '1s/^quotvane (\([^)]*\)).*/\1/p')
[ "$changelog" = "$version" ] || { echo "changelog names version \"$changelog\""; fail=1; }
release=$(packed "metainfo/$id.metainfo.xml" | sed -n 's/.*<release version="\([^"]*\)".*/\1/p')
[ "$release" = "$version" ] || { echo "AppStream release names version \"$release\""; fail=1; }
expect_field Section x11
[ -n "$(field Maintainer)" ] || { echo "no Maintainer"; fail=1; }
[ "$(field Description | wc -l)" -gt 2 ] || { echo "no long description"; fail=1; }
depends=$(field Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for need in fonts-liberation libc6 libqt6widgets6 libqt6network6 libstdc++6; do
  grep -qxF "$need" <<<"$names" || { echo "Depends lacks $need"; fail=1; }
done

dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/got"
unit_dir=none
[ "$units" = ON ] && unit_dir=lib/systemd/user
installed_files "$id" usr "$unit_dir" >"$work/want"
diff -u "$work/want" "$work/got" || { echo "the package's files differ from the list"; fail=1; }

if [ "$units" = ON ]; then
  root=$work/root
  dpkg-deb -x "$deb" "$root"
  # The service names /usr/bin/quotvane-demo-site, where the package puts it: the check runs in a
  # mount namespace of its own, where /usr/bin shows the package's binaries beside the system's.
  unshare --map-root-user --mount bash -c '
    mount -t overlay overlay -o "lowerdir=$1/usr/bin:/usr/bin" /usr/bin &&
      bash "$2/verify_user_units.sh" "$1/usr/lib/systemd/user" "$1/usr/share/man"' \
    _ "$root" "$here" || fail=1
fi

lintian --tag-display-limit 0 --display-info "$deb" >"$work/lintian" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian" || true
echo "lintian: $(grep -c '^E:' "$work/lintian" || true) errors," \
  "$(grep -c '^W:' "$work/lintian" || true) warnings, $(grep -c '^I:' "$work/lintian" || true) infos"
grep -q '^E:' "$work/lintian" && { echo "lintian reports errors"; fail=1; }
while read -r tag; do
  [[ " ${accepted_warnings[*]} " == *" $tag "* ]] || { echo "unexpected warning: $tag"; fail=1; }
done < <(sed -n 's/^W: [^ ]* \([^ ]*\).*/\1/p' "$work/lintian" | sort -u)
exit $fail
