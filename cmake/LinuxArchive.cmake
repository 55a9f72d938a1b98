# The Linux archive, gapfind-VERSION-PROCESSOR-linux.tar.gz with its .sha256,
# for any Linux system of the processor: both programs linked statically,
# so that they need no C or C++ runtime of the system's own, and beside them
# what `cmake --install` puts in a prefix (the manual page, the README,
# LICENSE, NEWS.md and the example file), in a folder named after the
# archive. Unpacked anywhere, its bin/ goes on PATH and man finds the page
# in the share/man beside it; unpacked into ~/.local without that folder,
# it is the same install as `cmake --install --prefix ~/.local`.
#
# Included by cmake/Packaging.cmake when GAPFIND_LINUX_ARCHIVE is on, before
# CPack. The members are reproducible as the other packages' are: every
# time is SOURCE_DATE_EPOCH, every mode set by the install and by
# cmake/CPackStaged.cmake, and cpack's tar writes root's ids.

# A static PIE keeps the address-space layout randomisation of the dynamic
# programs; toolchains without it (GCC before 8, glibc before 2.27) link a
# plain static program. The tests stay dynamic (GoogleTest's static link
# warns of getaddrinfo); the CLI cases run the static programs.
include(CheckLinkerFlag)
check_linker_flag(CXX -static-pie gapfind_links_static_pie)
set(static_link -static)
if(gapfind_links_static_pie)
  set_target_properties(gapfind gapfind_stdin gapfind_core gapfind_report
    gapfind_stdin_name PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set(static_link -static-pie)
endif()
target_link_options(gapfind PRIVATE ${static_link})
target_link_options(gapfind_stdin PRIVATE ${static_link})

# The Debian package's hardening, as dpkg-buildflags gives it to
# debian/rules with every feature on, for the target's architecture: the
# stack protector, fortified calls, format checks, and read-only
# relocations bound at start (relro, now). Its -g and -O2 are left out, so
# the build type's -O3 stands; and its reproducible flags, since the
# archive's bytes are the same from any folder without them.
find_program(GAPFIND_DPKG_BUILDFLAGS dpkg-buildflags
  DOC "dpkg-buildflags, which gives the Linux archive's hardening flags")
find_program(GAPFIND_DPKG_ARCHITECTURE dpkg-architecture
  DOC "dpkg-architecture, which names the target to dpkg-buildflags")
if(NOT GAPFIND_DPKG_BUILDFLAGS OR NOT GAPFIND_DPKG_ARCHITECTURE)
  message(FATAL_ERROR "The Linux archive's programs take dpkg-buildflags' "
    "hardening flags: install dpkg-dev")
endif()
set(hardened gapfind gapfind_stdin gapfind_core gapfind_report
  gapfind_stdin_name)
set(host_type "")
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(host_type -t${CMAKE_LIBRARY_ARCHITECTURE})
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  # CC names the compiler whose target dpkg-architecture checks -t against.
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "CC=${CMAKE_CXX_COMPILER}"
      "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
      "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
      "${GAPFIND_DPKG_ARCHITECTURE}" ${host_type}
      -c "${GAPFIND_DPKG_BUILDFLAGS}" --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  foreach(target IN LISTS hardened)
    if(kind STREQUAL "LDFLAGS")
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE ${flags})
      endif()
    else()
      target_compile_options(${target} PRIVATE ${flags})
    endif()
  endforeach()
endforeach()

# Sets gapfind_archive_folder, the archive's name without .tar.gz, which is
# its folder's too.
set(gapfind_archive_folder
  "${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-linux")
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_FILE_NAME "${gapfind_archive_folder}")
# The folder as a member of its own, first, as tar makes it: cpack's own
# top folder (CPACK_INCLUDE_TOPLEVEL_DIRECTORY) is only in the members'
# names. Installed into /FOLDER instead, it is one of the staged files.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX "/${gapfind_archive_folder}")
