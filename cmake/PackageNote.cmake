# The package note of the ELF programs: the package's name, version and
# Debian architecture, which the .deb's control file names too.
#
# Sets gapfind_deb_architecture: CPACK_DEBIAN_PACKAGE_ARCHITECTURE when it is
# set, else the Debian name of the target's processor, else (on a native
# build) dpkg's own; and gapfind_package_note, the note's JSON text, where
# the linker writes the note itself (GNU ld 2.39 and later), which the
# interface library gapfind_package_note then asks of each ELF program.

set(processor "${CMAKE_SYSTEM_PROCESSOR}")
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(gapfind_deb_architecture "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
elseif(processor MATCHES "^(x86_64|AMD64|amd64)$")
  set(gapfind_deb_architecture amd64)
elseif(processor MATCHES "^(aarch64|arm64|ARM64)$")
  set(gapfind_deb_architecture arm64)
elseif(processor MATCHES "^i[3-6]86$")
  set(gapfind_deb_architecture i386)
elseif(processor MATCHES "^armv7")
  set(gapfind_deb_architecture armhf)
elseif(processor STREQUAL "ppc64le")
  set(gapfind_deb_architecture ppc64el)
elseif(processor MATCHES "^(riscv64|s390x)$")
  set(gapfind_deb_architecture "${processor}")
elseif(NOT CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg --print-architecture
    OUTPUT_VARIABLE gapfind_deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
endif()
if(NOT gapfind_deb_architecture)
  message(FATAL_ERROR "no Debian architecture is known for the processor "
    "'${processor}'; set CPACK_DEBIAN_PACKAGE_ARCHITECTURE")
endif()

set(json "{\"type\":\"deb\",\"name\":\"${PROJECT_NAME}\",")
string(APPEND json "\"version\":\"${PROJECT_VERSION}\",")
string(APPEND json "\"architecture\":\"${gapfind_deb_architecture}\"}")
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
