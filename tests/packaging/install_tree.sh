#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under an unusual prefix and checks what lands there:
# exactly the expected files, all below the prefix; a desktop entry and AppStream metadata that
# their validators pass without a word; manual pages that render without warnings and name this
# build's site. An install into a scratch home's ~/.local, whose systemd user units (when the build
# ships them: <user units> ON) must name the program installed there and pass
# systemd-analyze verify, is taken away again by the uninstall target, which must leave the
# folders that held other files and no other. When the build talks to the sample site, the
# installed program is then run under Xvfb against the installed site, started as its installed
# user units say or, without them, by hand (through the TLS front for https), and its start-up
# loads must fill the view.
# Usage: install_tree.sh <build dir> <app id> <site base address> <sample site port or "none">
#   <user units>
set -euo pipefail
build=$1 id=$2 site=$3 port=$4 units=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/installed_files.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=/opt/quotvane-test
root=$work/root

# A user's ~/.local with files of other programs beside two of the folders the install uses.
local=$work/home/.local
others=(share/applications/other.desktop share/icons/hicolor/48x48/apps/other.png)
for file in "${others[@]}"; do mkdir -p "$(dirname "$local/$file")" && touch "$local/$file"; done
cmake --install "$build" --prefix "$local" >/dev/null
if [ "$units" = ON ]; then
  user_units=$local/share/systemd/user
  grep -qxF "ExecStart=$local/bin/quotvane-demo-site" "$user_units/quotvane-demo-site.service" ||
    { echo "the service does not start $local/bin/quotvane-demo-site"; exit 1; }
  bash "$here/verify_user_units.sh" "$user_units" "$local/share/man"
fi
# The staged install below, like cpack's, must not take the place of this one in the record.
DESTDIR=$root cmake --install "$build" --prefix "$prefix" >/dev/null
cmake --build "$build" --target uninstall >"$work/uninstall.log" || { cat "$work/uninstall.log"; exit 1; }
(cd "$work/home" && find . | sort) >"$work/left"
(cd "$work/home" && printf '%s\n' . ./.local && for file in "${others[@]}"; do
  dir=./.local/$file
  while [ "$dir" != ./.local ]; do echo "$dir"; dir=$(dirname "$dir"); done
done) | sort -u >"$work/kept"
diff -u "$work/kept" "$work/left" || { echo "uninstalling left the wrong files and folders"; exit 1; }
echo "uninstalled from ~/.local: $(grep -o 'Removed.*' "$work/uninstall.log")"

(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) >"$work/got"
unit_dir=none
[ "$units" = ON ] && unit_dir=share/systemd/user
installed_files "$id" "${prefix#/}" "$unit_dir" >"$work/want"
diff -u "$work/want" "$work/got" || { echo "the installed files differ from the list"; exit 1; }
echo "$(wc -l <"$work/got") files installed below $prefix"

share=$root$prefix/share
fail=0
report=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1) || fail=1
[ -z "$report" ] || { echo "desktop-file-validate: $report"; fail=1; }
report=$(appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" 2>&1) || fail=1
if grep -q '^[EWIP]:' <<<"$report"; then echo "appstreamcli: $report"; fail=1; fi
for page in "$share"/man/man1/*.1.gz; do
  report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || fail=1
  [ -z "$report" ] || { echo "$(basename "$page"): $report"; fail=1; }
done
zcat "$share/man/man1/quotvane.1.gz" | grep -qF "$site" ||
  { echo "quotvane.1 does not name the site $site"; fail=1; }
[ "$fail" = 0 ] || exit 1
echo "desktop entry, metainfo and manual pages pass their checks"

if [ "$units" = ON ]; then
  unit_dir=$root$prefix/share/systemd/user
  service=$(sed -n 's/^ExecStart=//p' "$unit_dir/quotvane-demo-site.service")
  bash "$here/../e2e/activated_site_under_xvfb.sh" \
    "$root$prefix/bin/quotvane" "$unit_dir/quotvane-demo-site.socket" "$root$service"
elif [ "$port" != none ]; then
  bash "$here/../e2e/program_under_xvfb.sh" \
    "$root$prefix/bin/quotvane" "$root$prefix/bin/quotvane-demo-site" "$port"
fi
