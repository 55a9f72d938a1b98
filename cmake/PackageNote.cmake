# The package note of the ELF programs: their name, version and architecture,
# which `readelf -n` shows. The Debian package's also names its type, "deb",
# and its own version and Debian architecture, as its control file does:
# debian/rules sets all three. Any other build (a build of one's own, the
# Linux archive) names no package type, since no package manager owns it,
# the project's version, and the target's processor.
#
# Sets gapfind_package_note, the note's JSON text, where the linker writes
# the note itself (GNU ld 2.39 and later), which the interface library
# gapfind_package_note then asks of each ELF program.

set(GAPFIND_PACKAGE_TYPE "" CACHE STRING
  "Package type the programs' package note names (empty: none, a build not made by a package manager)")
set(GAPFIND_PACKAGE_VERSION "${PROJECT_VERSION}" CACHE STRING
  "Version the programs' package note names")
set(GAPFIND_PACKAGE_ARCHITECTURE "${CMAKE_SYSTEM_PROCESSOR}" CACHE STRING
  "Architecture the programs' package note names")

set(json "{")
if(GAPFIND_PACKAGE_TYPE)
  string(APPEND json "\"type\":\"${GAPFIND_PACKAGE_TYPE}\",")
endif()
string(APPEND json "\"name\":\"${PROJECT_NAME}\",")
string(APPEND json "\"version\":\"${GAPFIND_PACKAGE_VERSION}\",")
string(APPEND json "\"architecture\":\"${GAPFIND_PACKAGE_ARCHITECTURE}\"}")
# -Xlinker hands the option to the linker as one argument: -Wl, and CMake's
# LINKER: would split the JSON at its commas, and ld 2.40 reads no escape for
# a comma. The single quotes keep the JSON's double quotes within the one
# word that SHELL: makes.
set(option "SHELL:-Xlinker '--package-metadata=${json}'")
include(CheckLinkerFlag)
check_linker_flag(CXX "${option}" gapfind_linker_writes_package_note)
set(gapfind_package_note "")
if(gapfind_linker_writes_package_note)
  set(gapfind_package_note "${json}")
  add_library(gapfind_package_note INTERFACE)
  target_link_options(gapfind_package_note INTERFACE "${option}")
else()
  message(STATUS "The linker cannot write a package note "
    "(--package-metadata, GNU ld 2.39 and later): the programs carry none")
endif()
