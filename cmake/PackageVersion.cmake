# The Debian package's version. Every build gets its own, so that `apt install ./package.deb` never
# takes a rebuilt package for the one already installed:
#
#   <project version>+<commits>.g<commit>.s<site>[.dirty]
#
# <commits> is the number of commits up to the one built, which grows with every commit on top of
# it, so a later commit orders above an earlier one; <commit> is its short hash; <site> is the
# first eight hex digits of the SHA-256 of the site's base address, so that builds of one commit for
# two sites differ; ".dirty" marks uncommitted changes to tracked files, which order such a build
# above the clean build of its commit and below the next commit. A source tree that is not the top
# of a git checkout (an unpacked archive, or git missing) has no history to count and gets
# "+0.s<site>", below every build from history.
#
# Run as a script at build time, so that a commit made since configuring changes the version of
# the next build:
#   cmake -DSOURCE_DIR=<repo> -DPROJECT_VERSION=<x.y> -DSITE=<base address> -DVERSION_FILE=<file>
#         "-DTEMPLATES=<in>=<out>;..." -P PackageVersion.cmake
# It writes the version to VERSION_FILE and fills @QUOTVANE_PACKAGE_VERSION@ in each template; a
# file is written only when its text changes, so an unchanged version rebuilds nothing.

# quotvane_package_version(<source dir> <project version> <site base address> <out-var>)
function(quotvane_package_version source_dir project_version site out_var)
  string(SHA256 site_hash "${site}")
  string(SUBSTRING "${site_hash}" 0 8 site_hash)
  set(version "${project_version}+0.s${site_hash}")

  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only the source tree's own repository counts, not one that happens to hold it.
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}" rev-parse --show-toplevel
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    file(REAL_PATH "${source_dir}" source_dir)
    if(NOT failed)
      file(REAL_PATH "${top}" top)
    endif()
    if(NOT failed AND top STREQUAL source_dir)
      macro(read_git out)
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}" --no-optional-locks ${ARGN}
          OUTPUT_VARIABLE ${out} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
          RESULT_VARIABLE git_failed)
        if(git_failed)
          set(failed TRUE)
        endif()
      endmacro()
      read_git(commits rev-list --count HEAD)
      read_git(commit rev-parse --short HEAD)
      read_git(changes status --porcelain --untracked-files=no)
      if(NOT failed)
        set(version "${project_version}+${commits}.g${commit}.s${site_hash}")
        if(NOT changes STREQUAL "")
          string(APPEND version ".dirty")
        endif()
      endif()
    endif()
  endif()
  set(${out_var} "${version}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quotvane_package_version("${SOURCE_DIR}" "${PROJECT_VERSION}" "${SITE}" QUOTVANE_PACKAGE_VERSION)
  file(CONFIGURE OUTPUT "${VERSION_FILE}" CONTENT "${QUOTVANE_PACKAGE_VERSION}\n")
  foreach(pair IN LISTS TEMPLATES)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 template)
    list(GET pair 1 output)
    configure_file("${template}" "${output}" @ONLY)
  endforeach()
endif()
