# What cpack makes of an install: a .deb on Linux, a .zip of the Windows
# programs, laid out as cmake/Install.cmake installs them at the zip's top:
# Explorer's "Extract All" makes a folder named after the zip,
# gapfind-VERSION-win64, and with no folder inside it the programs are
# directly in that one. Beside them, the target `dist` makes the source
# archive gapfind-VERSION.tar.gz of the last commit.
#
# All three are reproducible: with SOURCE_DATE_EPOCH set (.ci/run sets it to
# the last commit's time), cpack gives every member that time, written in
# UTC, and every permission is set here, in cmake/Install.cmake or by the
# scripts cpack runs before and after packing, none taken from the umask, so
# two builds of one commit give the same bytes in any time zone and under
# any umask. (This cpack writes the builder's user and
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

if(GAPFIND_LINUX_ARCHIVE)
  include(cmake/LinuxArchive.cmake)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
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
  # The files every install makes (the default component) and those in
  # Debian's own form (the component debian, which only the .deb installs);
  # see cmake/Install.cmake. Files of any other component stay out.
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
  # A cross build's dpkg-shlibdeps, told the target's architecture when
  # cpack runs, takes the versions from the target's libraries in Debian's
  # multiarch folders (for arm64, libc6:arm64 and libstdc++6:arm64).
  if(CMAKE_CROSSCOMPILING)
    set(CPACK_PROJECT_CONFIG_FILE
      "${CMAKE_CURRENT_LIST_DIR}/DebianCrossPackage.cmake")
  endif()
endif()

include(CPack)

# The source archive and its SHA-256 file. git's archive of the last commit
# has the commit's bytes alone: each member's mode as git holds it, its time
# the commit's, root's ids, and gzip without a name or time, in any clone,
# umask and time zone; cpack's source package would copy all that from the
# work tree. Only a git work tree has a commit to archive.
find_package(Git QUIET)
if(Git_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -DGIT=${GIT_EXECUTABLE}
      -DSOURCE=${PROJECT_SOURCE_DIR}
      -DARCHIVE=${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz
      -P ${CMAKE_CURRENT_LIST_DIR}/SourceArchive.cmake
    COMMENT "Writing ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz" VERBATIM)
endif()
