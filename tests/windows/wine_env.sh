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
