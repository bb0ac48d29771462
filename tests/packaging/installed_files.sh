# Sourced by the packaging tests. installed_files <app id> <prefix> <user unit folder> prints,
# sorted, the files an install puts below <prefix> (written without its leading slash), as
# installed_files.txt lists them: the systemd user units in <user unit folder> below the prefix,
# or none when that is "none", for a build that ships none.
installed_files() {
  local id=$1 prefix=$2 units=$3
  local list; list=$(dirname "${BASH_SOURCE[0]}")/installed_files.txt
  if [ "$units" = none ]; then grep -v '^USER_UNITS/' "$list"; else cat "$list"; fi |
    sed "s|APP_ID|$id|; s|USER_UNITS|$units|; s|^|$prefix/|" | sort
}
