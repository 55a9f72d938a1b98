# What cpack makes of an install: a .deb on Linux, a .zip of the Windows
# programs, laid out as cmake/Install.cmake installs them, in one folder
# gapfind-VERSION-win64.
#
# Both are reproducible: with SOURCE_DATE_EPOCH set (.ci/run sets it to the
# last commit's time), cpack gives every member that time, and the staged
# files' permissions come from cmake/Install.cmake, not the umask, so two
# builds of one commit give the same bytes.

set(CPACK_PACKAGE_NAME gapfind)
set(CPACK_PACKAGE_VENDOR "${gapfind_holders}")
set(CPACK_PACKAGE_CONTACT
  "gapfind maintainers <maintainers@users.noreply.c-seed-1d82f420.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian shows each line of the extended description as it is: under 80
# columns.
set(CPACK_PACKAGE_DESCRIPTION
"gapfind and gapfind_stdin read a text file holding a count and that many
32-bit integers, sort them and print the minimum gap: the smallest
difference between any two of them. gapfind takes the file's name as its
argument, gapfind_stdin as the first word on standard input.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # Finds the libc and libstdc++ versions the programs need (dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The control files with the permissions Debian wants (0644), not the
  # umask's.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # An arm64 cross build is packaged for its target: the control file names
  # arm64, and dpkg-shlibdeps, told that architecture when cpack runs, takes
  # the versions from the target's libraries in Debian's multiarch folders
  # (libc6:arm64 and libstdc++6:arm64).
  if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
    set(CPACK_PROJECT_CONFIG_FILE
      "${CMAKE_CURRENT_LIST_DIR}/DebianCrossPackage.cmake")
  endif()
endif()

include(CPack)
