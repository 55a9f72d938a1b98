# What cpack makes of an install: a .zip of the Windows programs, laid out
# as cmake/Install.cmake installs them at the zip's top: Explorer's "Extract
# All" makes a folder named after the zip, gapfind-VERSION-win64, and with
# no folder inside it the programs are directly in that one. The Debian
# package is debian/'s, made by dpkg-buildpackage. Beside them, the target
# `dist` makes the source archive gapfind-VERSION.tar.gz of the last commit.
#
# Both are reproducible: cpack gives every member the time
# SOURCE_DATE_EPOCH says, written in UTC, which its install sets, where it
# is not set, to the last commit's time, from git in a clone and from
# cmake/commit-time in the source archive (cmake/Install.cmake); and every
# permission is set here, in cmake/Install.cmake or by the script cpack
# runs before packing, none taken from the umask. So two builds of one
# commit give the same bytes in any time zone and under any umask, from a
# clone or the source archive. (This cpack writes the builder's user and
# group ids into a zip, and its members in the order the file system lists
# them.)

set(CPACK_PACKAGE_NAME gapfind)
set(CPACK_PACKAGE_VENDOR "${gapfind_holders}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
# PACKAGE.sha256 beside each package, as `sha256sum -c` reads it. cpack
# writes it once the package is whole: a failure in the script below or in
# packing stops cpack before it copies the package out or sums it. A
# failing CPACK_POST_BUILD_SCRIPTS script does not (cpack 3.25 still copies
# and sums the package, then exits 1), so there is none: work on the files
# goes in the script below, before packing.
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/CPackStaged.cmake")
# git gives the install the last commit's time (cmake/Install.cmake).
find_package(Git QUIET)

if(GAPFIND_LINUX_ARCHIVE)
  include(cmake/LinuxArchive.cmake)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()

include(CPack)

# The source archive and its SHA-256 file. git's archive of the last commit
# has the commit's bytes alone: each member's mode as git holds it, its time
# the commit's, root's ids, and gzip without a name or time, in any clone,
# umask and time zone; cpack's source package would copy all that from the
# work tree. Only a git work tree has a commit to archive: elsewhere, in the
# source archive unpacked say, the target says so and fails.
set(archive "${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz")
if(Git_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -DGIT=${GIT_EXECUTABLE}
      -DSOURCE=${PROJECT_SOURCE_DIR}
      -DARCHIVE=${PROJECT_BINARY_DIR}/${archive}
      -P ${CMAKE_CURRENT_LIST_DIR}/SourceArchive.cmake
    COMMENT "Writing ${archive}" VERBATIM)
else()
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E echo
      "dist: ${archive} is made from the last commit of a git clone, and ${PROJECT_SOURCE_DIR} is none"
    COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()
