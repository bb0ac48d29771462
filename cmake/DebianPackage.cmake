# `cpack -G DEB` in the build tree makes a Debian package of everything `cmake --install` puts in
# place, under /usr. Its library dependencies are read off the binaries by dpkg-shlibdeps; the
# fonts are added by hand, since the window asks for its faces by name and nothing links them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quotvane)
# The version is the one the last build worked out; cpack reads it when it makes the package.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_QUOTVANE_VERSION_FILE ${QUOTVANE_PACKAGE_VERSION_FILE})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/DebianPackageVersion.cmake)
set(CPACK_PACKAGE_VENDOR "Quotvane developers")
set(CPACK_PACKAGE_CONTACT "${QUOTVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for a Russian-language quote website")
if(QUOTVANE_DEMO_SERVICE)
  set(demo_site_start "
It is started when needed: the package enables its systemd user socket,
quotvane-demo-site.socket, for every user, on the address the program reads
from, and the program's first connection starts the site, which ends again
after ${QUOTVANE_DEMO_IDLE_EXIT} seconds with no connection.")
else()
  set(demo_site_start "")
endif()
set(CPACK_PACKAGE_DESCRIPTION
  "Quotvane shows quotations from a Russian-language website of user-submitted
quotes in a small Qt window. Links pick one of seven sections: the latest,
random and best quotes, quotes by rating, and the abyss of newly added quotes
with its top and its best. Each section is loaded with one
${QUOTVANE_SITE_REQUEST_KIND} request.

This build reads its quotes from ${QUOTVANE_SITE_BASE_ADDRESS}. The package
also holds quotvane-demo-site, a sample quote site served on loopback, so
that a default build can be tried without a network.${demo_site_start}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
