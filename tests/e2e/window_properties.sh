# Sourced by the end-to-end scripts: checks of what a window tells the window manager, read from
# `xprop -id <window>` saved to a file.

# Whether the window carries the program's icon: a 32 x 32 _NET_WM_ICON.
has_program_icon() {
  grep -q "^_NET_WM_ICON(CARDINAL) = .*Icon (32 x 32)" "$1"
}

# The window WM_TRANSIENT_FOR names, in hexadecimal, or nothing.
transient_of() {
  sed -n 's/^WM_TRANSIENT_FOR(WINDOW): window id # \(0x[0-9a-f]*\).*/\1/p' "$1"
}

# transient_for <xprop file> <window>: whether the window belongs to <window> (hexadecimal), said
# with the reason when not.
transient_for() {
  local owner
  owner=$(transient_of "$1")
  [ "$owner" = "$2" ] && return 0
  echo "$(basename "$1" .xprop): transient for ${owner:-nothing}, not for $2"
  return 1
}

# Whether the window stands on its own, as the program's only window: transient for no window at
# all, or for the window group only (its client leader, which is never mapped).
stands_alone() {
  local owner leader
  owner=$(transient_of "$1")
  leader=$(sed -n 's/^WM_CLIENT_LEADER(WINDOW): window id # \(0x[0-9a-f]*\).*/\1/p' "$1")
  [ -z "$owner" ] || [ "$owner" = "$leader" ] && return 0
  echo "$(basename "$1" .xprop): transient for $owner"
  return 1
}
