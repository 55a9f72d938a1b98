# The package note of the ELF programs: the package's name, version and
# Debian architecture, which the Debian package's control file names too.
# debian/rules sets both from the package being built; a build of its own
# takes the project's version and the Debian architecture that
# dpkg-architecture gives for the target's multiarch triplet.
#
# Sets gapfind_package_note, the note's JSON text, where there is an
# architecture and the linker writes the note itself (GNU ld 2.39 and
# later), which the interface library gapfind_package_note then asks of
# each ELF program.

set(GAPFIND_PACKAGE_VERSION "${PROJECT_VERSION}" CACHE STRING
  "Version the programs' package note names")
set(GAPFIND_PACKAGE_ARCHITECTURE "" CACHE STRING
  "Debian architecture the programs' package note names (empty: dpkg-architecture's for the target)")
set(architecture "${GAPFIND_PACKAGE_ARCHITECTURE}")
if(NOT architecture AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(COMMAND dpkg-architecture -t${CMAKE_LIBRARY_ARCHITECTURE}
      -qDEB_TARGET_ARCH
    OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(architecture "")
  endif()
endif()

set(gapfind_package_note "")
if(NOT architecture)
  message(STATUS "No Debian architecture is known for the target "
    "(dpkg-architecture, GAPFIND_PACKAGE_ARCHITECTURE): the programs carry "
    "no package note")
  return()
endif()
set(json "{\"type\":\"deb\",\"name\":\"${PROJECT_NAME}\",")
string(APPEND json "\"version\":\"${GAPFIND_PACKAGE_VERSION}\",")
string(APPEND json "\"architecture\":\"${architecture}\"}")
# -Xlinker hands the option to the linker as one argument: -Wl, and CMake's
# LINKER: would split the JSON at its commas, and ld 2.40 reads no escape for
# a comma. The single quotes keep the JSON's double quotes within the one
# word that SHELL: makes.
set(option "SHELL:-Xlinker '--package-metadata=${json}'")
include(CheckLinkerFlag)
check_linker_flag(CXX "${option}" gapfind_linker_writes_package_note)
if(gapfind_linker_writes_package_note)
  set(gapfind_package_note "${json}")
  add_library(gapfind_package_note INTERFACE)
  target_link_options(gapfind_package_note INTERFACE "${option}")
else()
  message(STATUS "The linker cannot write a package note "
    "(--package-metadata, GNU ld 2.39 and later): the programs carry none")
endif()
