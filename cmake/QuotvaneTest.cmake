include(GoogleTest)

# Test properties every test gets: in the sanitizer build, LeakSanitizer's suppressions. One
# variable, set through its own property, as gtest_discover_tests flattens list values.
set(QUOTVANE_SANITIZER_TEST_PROPERTIES "")
if(QUOTVANE_TEST_LSAN_OPTIONS)
  set(QUOTVANE_SANITIZER_TEST_PROPERTIES
    ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:${QUOTVANE_TEST_LSAN_OPTIONS}")
endif()

# quotvane_add_test(<name> [OWN_MAIN] [TIMEOUT <s>] SOURCES <files...> LIBS <targets...>
#                   [LABELS <labels...>])
# Builds one GoogleTest executable and registers each of its tests with CTest, always on Qt's
# offscreen platform so no test needs a display. LABELS let a partial build run just its tests.
# A cross build registers the executable as one test instead, run with all its tests under the
# emulator in the prefix the fixture wine_prefix makes: each start there costs more than most of
# the tests themselves.
function(quotvane_add_test name)
  cmake_parse_arguments(ARG "OWN_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT}
    ${QUOTVANE_SANITIZER_TEST_PROPERTIES})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(CMAKE_CROSSCOMPILING)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/qt.conf CONTENT "${QUOTVANE_TEST_QT_CONF}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties} FIXTURES_REQUIRED wine_prefix)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  endif()
endfunction()
