# Cross-compiles for 64-bit Windows (10 and 11) with Debian's mingw-w64, posix threads: the
# Windows SDK's own toolchain file, which finds Qt and OpenSSL in the SDK and everything else in
# the mingw sysroot. QUOTVANE_WINDOWS_SDK_DIR names the unpacked SDK; tools/build-windows.sh
# unpacks it into the build tree and passes it here.
if(NOT QUOTVANE_WINDOWS_SDK_DIR)
  set(QUOTVANE_WINDOWS_SDK_DIR "$ENV{QUOTVANE_WINDOWS_SDK_DIR}")
endif()
if(NOT EXISTS "${QUOTVANE_WINDOWS_SDK_DIR}/mingw-w64.cmake")
  message(FATAL_ERROR " QUOTVANE_WINDOWS_SDK_DIR \"${QUOTVANE_WINDOWS_SDK_DIR}\" is not an unpacked Windows SDK (no mingw-w64.cmake there): build with tools/build-windows.sh")
endif()
# The compiler checks run in projects of their own, which get the SDK's place this way.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUOTVANE_WINDOWS_SDK_DIR)
include("${QUOTVANE_WINDOWS_SDK_DIR}/mingw-w64.cmake")
