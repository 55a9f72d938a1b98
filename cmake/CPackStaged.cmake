# Run by cpack once it has installed the files into its staging folder and
# before it packs them (CPACK_PRE_BUILD_SCRIPTS), so that the package's bytes
# do not depend on the builder's umask and time zone:
# - every staged folder becomes rwxr-xr-x; the install made them as the umask
#   let it, and CMake's default directory permissions do not reach the
#   folders it makes on the way;
# - cpack's time zone becomes UTC: a zip stores each member's time as a
#   local time, which would move with the zone;
# - the package of an earlier run and its SHA-256 file go, so that a run
#   that fails leaves neither: cpack copies the package out and sums it
#   only once it is made. Each preset makes one package, named
#   CPACK_PACKAGE_FILE_NAME and the generator's extension.

file(GLOB earlier "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.*")
if(earlier)
  file(REMOVE ${earlier})
endif()

file(GLOB_RECURSE staged LIST_DIRECTORIES true
  "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

set(ENV{TZ} UTC0)
