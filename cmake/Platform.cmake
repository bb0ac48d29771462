# quotvane_platform_sources(<target> POSIX <files...> WINDOWS <files...> [WINDOWS_LIBS <libs...>])
# Adds to <target> the sources of the system being built for, and on Windows the system libraries
# they call: the one way a target says where the systems differ.
function(quotvane_platform_sources target)
  cmake_parse_arguments(ARG "" "" "POSIX;WINDOWS;WINDOWS_LIBS" ${ARGN})
  if(WIN32)
    target_sources(${target} PRIVATE ${ARG_WINDOWS})
    target_link_libraries(${target} PRIVATE ${ARG_WINDOWS_LIBS})
  else()
    target_sources(${target} PRIVATE ${ARG_POSIX})
  endif()
endfunction()
