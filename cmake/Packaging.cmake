# What cpack makes of an install: a .deb on Linux, a .zip of the Windows
# programs, laid out as cmake/Install.cmake installs them, in one folder
# gapfind-VERSION-win64.
#
# Both are reproducible: with SOURCE_DATE_EPOCH set (.ci/run sets it to the
# last commit's time), cpack gives every member that time, written in UTC,
# and every permission is set here or in cmake/Install.cmake, none taken
# from the umask, so two builds of one commit give the same bytes in any
# time zone and under any umask. (This cpack writes the builder's user and
# group ids into a zip, and its members in the order the file system lists
# them.)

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
# PACKAGE.sha256 beside each package, as `sha256sum -c` reads it.
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/CPackStaged.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/CPackDebModes.cmake")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # The architecture the programs' package notes name.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${gapfind_deb_architecture}")
  # Finds the libc and libstdc++ versions the programs need (dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The control files with the permissions Debian wants (0644), not the
  # umask's.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # A cross build's dpkg-shlibdeps, told the target's architecture when
  # cpack runs, takes the versions from the target's libraries in Debian's
  # multiarch folders (for arm64, libc6:arm64 and libstdc++6:arm64).
  if(CMAKE_CROSSCOMPILING)
    set(CPACK_PROJECT_CONFIG_FILE
      "${CMAKE_CURRENT_LIST_DIR}/DebianCrossPackage.cmake")
  endif()
endif()

include(CPack)
