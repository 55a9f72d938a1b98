# What cpack makes of an install: a .deb on Linux, a .zip of the .exe files
# for Windows.

set(CPACK_PACKAGE_NAME gapfind)
set(CPACK_PACKAGE_VENDOR "gapfind maintainers")
set(CPACK_PACKAGE_CONTACT
  "gapfind maintainers <maintainers@users.noreply.c-seed-1d82f420.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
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
endif()

include(CPack)
