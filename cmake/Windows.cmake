# What only the Windows build does, included by the top-level CMakeLists.txt when it builds for
# Windows (cmake/WindowsToolchain.cmake).

# mingw's stack protector and fortified calls live in libssp, which the link must name. The PE
# linker knows no RELRO; it marks the binaries for ASLR and DEP by itself.
add_link_options(-fstack-protector-strong)

# Where the DLLs the Windows programs load come from: the SDK and the compiler's runtime (stack
# protector, C++, threads). The tests find them there under Wine; the zip and the installer ship
# the ones the programs load.
set(QUOTVANE_WINDOWS_DLL_DIRS ${QUOTVANE_WINDOWS_SDK_DIR}/qt/bin ${QUOTVANE_WINDOWS_SDK_DIR}/openssl/bin)
foreach(runtime_dll libssp-0.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(runtime_dir ${found} DIRECTORY REALPATH)
  list(APPEND QUOTVANE_WINDOWS_DLL_DIRS ${runtime_dir})
endforeach()

# quotvane_windows_tests(): what the tests need on Windows before any is added. A macro, so that
# what it sets holds for the whole tree.
macro(quotvane_windows_tests)
  # Debian packages GoogleTest built for Linux only; the Windows build compiles it from the
  # sources Debian ships with it (libgtest-dev), under the names the package would give.
  set(INSTALL_GTEST OFF)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

  # The Windows test programs run under Wine, through ctest's emulator, in a Wine prefix made for
  # each run (the fixture wine_prefix, tests/windows).
  set(QUOTVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  list(JOIN QUOTVANE_WINDOWS_DLL_DIRS ":" dll_dirs)
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/tests/windows/wine_run.sh
    ${QUOTVANE_WINE_PREFIX} ${dll_dirs})
  # Qt on Windows finds its plugins, and the offscreen platform its fonts, through a qt.conf
  # beside each test program (quotvane_add_test): Wine does not pass QT_ variables on to Windows
  # programs. The fonts are the metric twins of the designs' faces, as on Linux.
  set(test_qt_prefix ${CMAKE_BINARY_DIR}/tests/qt)
  file(GLOB twins /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf
    /usr/share/fonts/truetype/liberation/LiberationMono-*.ttf)
  file(COPY ${twins} DESTINATION ${test_qt_prefix}/lib/fonts)
  set(QUOTVANE_TEST_QT_CONF
    "[Paths]\nPrefix = Z:${test_qt_prefix}\nPlugins = Z:${QUOTVANE_WINDOWS_SDK_DIR}/qt/plugins\n")
endmacro()
