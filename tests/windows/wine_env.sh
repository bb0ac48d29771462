# Sourced by the scripts that run Windows programs under Wine. use_wine_prefix <prefix> makes Wine
# use that prefix, quietly: no debugging output, no offer to install Mono or Gecko, and no menu
# entries on the build machine for the shortcuts an installer makes.
use_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# The Windows form of a path on the build machine, which Wine reaches through drive Z:.
windows_path() {
  local path=$1
  echo "Z:${path//\//\\}"
}

# use_dll_folders <folders, ':'-separated> makes Wine find a program's DLLs in those folders on the
# build machine; an empty list leaves the search as it is.
use_dll_folders() {
  [ -n "$1" ] || return 0
  local search="" dir dirs
  IFS=: read -ra dirs <<<"$1"
  for dir in "${dirs[@]}"; do search+="${search:+;}$(windows_path "$dir")"; done
  export WINEPATH=$search
}
