# Read by cpack before it makes the package. The package takes the version of the build it packs
# (cmake/PackageVersion.cmake), and since every build has its own version, the packages of earlier
# builds are taken away from where the new one goes: `quotvane_*.deb` there names just that one.
if(NOT EXISTS "${CPACK_QUOTVANE_VERSION_FILE}")
  message(FATAL_ERROR "Build the project before packaging it: ${CPACK_QUOTVANE_VERSION_FILE} is missing")
endif()
file(STRINGS "${CPACK_QUOTVANE_VERSION_FILE}" CPACK_PACKAGE_VERSION LIMIT_COUNT 1)
file(GLOB earlier "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}_*.deb")
if(earlier)
  file(REMOVE ${earlier})
endif()
