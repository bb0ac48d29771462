# Included by the install script (`cmake --install`, and cpack's staged install): installs the
# sample site's systemd user units where the user manager finds them for the prefix installed to,
# with the service naming the quotvane-demo-site installed there, and enables the socket with its
# link in sockets.target.wants. Set before: QUOTVANE_USER_UNITS (the folder holding the socket unit
# and its link), QUOTVANE_SERVICE_TEMPLATE and QUOTVANE_BINDIR (the binaries' folder below the
# prefix, or absolute).
cmake_path(ABSOLUTE_PATH QUOTVANE_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
  OUTPUT_VARIABLE bindir)
# systemd reads % as the start of a specifier, and splits a command line at blanks outside quotes.
string(REPLACE "%" "%%" program "${bindir}/quotvane-demo-site")
if(program MATCHES "[ \t\"'\\\\]")
  string(REPLACE "\\" "\\\\" program "${program}")
  string(REPLACE "\"" "\\\"" program "${program}")
  set(program "\"${program}\"")
endif()
set(QUOTVANE_DEMO_SITE_EXEC "${program}")
# A folder of its own for each place installed to, so that installs to two places at once (a
# staged one for the package beside another) cannot swap their services.
string(MD5 place "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(service "${QUOTVANE_USER_UNITS}/installed/${place}/quotvane-demo-site.service")
configure_file("${QUOTVANE_SERVICE_TEMPLATE}" "${service}" @ONLY)

# Debian's and systemd's own place under /usr; under any other prefix its data folder, which the
# user manager searches for ~/.local and /usr/local.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(destination "/usr/lib/systemd/user")
else()
  set(destination "${CMAKE_INSTALL_PREFIX}/share/systemd/user")
endif()
file(INSTALL DESTINATION "${destination}" TYPE FILE
  FILES "${service}" "${QUOTVANE_USER_UNITS}/quotvane-demo-site.socket"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# A relative link, copied as the link it is.
file(INSTALL DESTINATION "${destination}/sockets.target.wants" TYPE FILE FILES
  "${QUOTVANE_USER_UNITS}/sockets.target.wants/quotvane-demo-site.socket")
