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

# Sets gapfind_archive_folder, the archive's name without .tar.gz, which is
# its folder's too.
set(gapfind_archive_folder
  "${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-linux")
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_FILE_NAME "${gapfind_archive_folder}")
