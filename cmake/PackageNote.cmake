# The package note of the ELF programs: the package's name, version and
# Debian architecture, which the .deb's control file names too.
#
# Sets gapfind_deb_architecture: CPACK_DEBIAN_PACKAGE_ARCHITECTURE when it is
# set, else the Debian name of the target's processor, else (on a native
# build) dpkg's own; and gapfind_package_note, the source that holds the
# note, for each ELF program to compile in.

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
# Within the assembler's string, each quote is escaped.
string(REPLACE "\"" "\\\"" package_note_json "${json}")
set(gapfind_package_note "${PROJECT_BINARY_DIR}/apps/package_note.cpp")
configure_file("${PROJECT_SOURCE_DIR}/apps/package_note.cpp.in"
  "${gapfind_package_note}" @ONLY)
