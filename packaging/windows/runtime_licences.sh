#!/usr/bin/env bash
# Writes the licence texts of the compiler's runtime DLLs that the zip and the installer ship, taken
# from the copyright files of the Debian packages they come from:
#   GCC-Runtime-Library-Exception-3.1.txt  libgcc_s_seh-1.dll, libstdc++-6.dll, libssp-0.dll: GCC's
#                                          copyright and the exception to the GPL 3 they are under
#                                          (its text goes along as GCC-GPL-3.txt);
#   winpthreads.txt                        libwinpthread-1.dll: the stanzas of its sources and the
#                                          licences they name.
# Usage: runtime_licences.sh <output folder>
set -euo pipefail
out=$1
gcc_copyright=/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
mingw_copyright=/usr/share/doc/mingw-w64-x86-64-dev/copyright
mkdir -p "$out"

# The lines from the one matching $2 to the one matching $3, of file $1; fails when there are none.
lines_between() {
  local text
  text=$(awk -v from="$2" -v to="$3" '$0 ~ from { p = 1 } p { print } p && $0 ~ to { exit }' "$1")
  [ -n "$text" ] || { echo "$1: no text from \"$2\" to \"$3\"" >&2; return 1; }
  printf '%s\n' "$text"
}

{
  echo "libgcc_s_seh-1.dll, libstdc++-6.dll and libssp-0.dll are GCC's runtime libraries, under the"
  echo "GNU General Public License version 3 or later (GCC-GPL-3.txt) with version 3.1 of the GCC"
  echo "Runtime Library Exception, as the copyright file of Debian's package of them says:"
  echo
  lines_between "$gcc_copyright" '^GCC is Copyright' '^for more details\.$'
  echo
  lines_between "$gcc_copyright" '^GCC RUNTIME LIBRARY EXCEPTION$' 'requirements of the license of GCC\.$'
} >"$out/GCC-Runtime-Library-Exception-3.1.txt"

# The copyright file is machine-readable (one paragraph per stanza): the stanzas of winpthreads'
# own sources, without its tests, and the stand-alone texts of the licences they name.
winpthreads=$(awk '
  BEGIN { RS = ""; ORS = "\n\n" }
  $1 == "Files:" && $2 ~ /^mingw-w64-libraries\/winpthreads\// && $2 !~ /tests_pthread/ {
    print
    if (match($0, /\nLicense: [^\n]*/)) wanted[substr($0, RSTART + 10, RLENGTH - 10)] = 1
    next
  }
  $1 == "License:" && ($2 in wanted) && NF > 2 { print }
' "$mingw_copyright")
grep -q '^License: expat$' <<<"$winpthreads" ||
  { echo "$mingw_copyright: no licence text for winpthreads" >&2; exit 1; }
{
  echo "libwinpthread-1.dll is mingw-w64's winpthreads library, under these terms, as the copyright"
  echo "file of Debian's package of it says:"
  echo
  printf '%s\n' "$winpthreads"
} >"$out/winpthreads.txt"
