# What `cmake --install` puts where. On Linux: the programs in bin/, the
# manual pages and the license and changelog under share/, compressed as
# Debian wants them (gzip -9n, so without a name or a time inside). On
# Windows, the way a Windows tool ships in a zip: the programs at the top,
# beside README.txt and LICENSE.txt in CRLF text, and the example file in
# examples\; no troff, which Windows cannot show.
#
# Sets gapfind_program_dir, where the programs go, and
# gapfind_installed_files, every file installed, both relative to the prefix.

include(GNUInstallDirs)
# Directories as Debian wants them whatever the umask: rwxr-xr-x.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# The generated files are made while configuring; a change to a source
# configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/NEWS.md"
  "${PROJECT_SOURCE_DIR}/man/gapfind_stdin.1"
  "${PROJECT_SOURCE_DIR}/cmake/copyright.in")

set(programs gapfind${CMAKE_EXECUTABLE_SUFFIX}
  gapfind_stdin${CMAKE_EXECUTABLE_SUFFIX})
set(staged "${PROJECT_BINARY_DIR}/install-files")

if(WIN32)
  set(gapfind_program_dir .)
  # Text for Notepad: CRLF line ends.
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
  string(REPLACE "\n" "\r\n" license "${license}")
  file(WRITE "${staged}/LICENSE.txt" "${license}")

  # README.txt: the sections of README.md for a Windows user, as plain text.
  set(readme_txt "${PROJECT_BINARY_DIR}/README.txt")
  set(readme_sections "Running on Windows|The value file")
  add_custom_command(OUTPUT "${readme_txt}"
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/README.md
      -DOUTPUT=${readme_txt} -DVERSION=${PROJECT_VERSION}
      "-DSECTIONS=${readme_sections}"
      -P ${PROJECT_SOURCE_DIR}/cmake/ReadmeText.cmake
    DEPENDS README.md cmake/ReadmeText.cmake
    COMMENT "Writing README.txt from README.md" VERBATIM)
  add_custom_target(readme_txt ALL DEPENDS "${readme_txt}")

  install(TARGETS gapfind gapfind_stdin RUNTIME DESTINATION .)
  install(FILES "${readme_txt}" "${staged}/LICENSE.txt" DESTINATION .)
  install(FILES examples/values.txt DESTINATION examples)
  set(gapfind_installed_files ${programs} README.txt LICENSE.txt
    examples/values.txt)
  return()
endif()

# gzip_file(source destination): writes `source` compressed with gzip -9n.
function(gzip_file source destination)
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${destination}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source} failed: ${status}")
  endif()
endfunction()

set(gapfind_program_dir ${CMAKE_INSTALL_BINDIR})
set(man1 "${CMAKE_INSTALL_MANDIR}/man1")

configure_file(man/gapfind.1.in "${staged}/gapfind.1" @ONLY)
gzip_file("${staged}/gapfind.1" "${staged}/gapfind.1.gz")
gzip_file("${PROJECT_SOURCE_DIR}/man/gapfind_stdin.1"
  "${staged}/gapfind_stdin.1.gz")
include(cmake/DebianChangelog.cmake)
debian_changelog("${PROJECT_SOURCE_DIR}/NEWS.md" "${staged}/changelog"
  ${PROJECT_NAME} "${CPACK_PACKAGE_CONTACT}")
gzip_file("${staged}/changelog" "${staged}/changelog.gz")

# The license in Debian's machine-readable copyright format: the holders from
# the copyright line, then the license's text from its permission notice on,
# each line indented by one space and a blank line written " .".
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license " ${license}")
string(REGEX REPLACE "^Copyright \\(c\\) " "" copyright_holders
  "${gapfind_copyright}")
configure_file(cmake/copyright.in "${staged}/copyright" @ONLY)

install(TARGETS gapfind gapfind_stdin RUNTIME DESTINATION ${gapfind_program_dir})
install(FILES "${staged}/gapfind.1.gz" "${staged}/gapfind_stdin.1.gz"
  DESTINATION ${man1})
install(FILES "${staged}/copyright" "${staged}/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(gapfind_installed_files)
foreach(program IN LISTS programs)
  list(APPEND gapfind_installed_files ${gapfind_program_dir}/${program})
endforeach()
list(APPEND gapfind_installed_files ${man1}/gapfind.1.gz
  ${man1}/gapfind_stdin.1.gz ${CMAKE_INSTALL_DOCDIR}/copyright
  ${CMAKE_INSTALL_DOCDIR}/changelog.gz)
