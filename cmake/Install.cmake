# What `cmake --install` puts where. On Linux: the programs in bin/, the
# manual page under share/man (gapfind_stdin's a link to gapfind's), and the
# README and example file under share/doc/gapfind, the page and README
# compressed with gzip -9n (so without a name or a time inside), and beside
# them LICENSE and NEWS.md as they are. The .deb holds the license and the
# news in Debian's forms instead, a copyright file and a changelog.gz, and
# the package's lintian overrides: those are the component `debian`, which
# only cpack installs (cmake/Packaging.cmake). On Windows, the way a Windows
# tool ships in a zip: the programs at the top, beside README.txt, NEWS.txt
# (the Windows user's news) and LICENSE.txt, and the example file in
# examples\, all in CRLF text; no troff, which Windows cannot show.
#
# Sets gapfind_program_dir, where the programs go, and
# gapfind_installed_files, every file `cmake --install` makes, both relative
# to the prefix.

include(GNUInstallDirs)

# The generated files are made while configuring; a change to a source
# configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/NEWS.md"
  "${PROJECT_SOURCE_DIR}/README.md"
  "${PROJECT_SOURCE_DIR}/windows/README.txt.in"
  "${PROJECT_SOURCE_DIR}/windows/NEWS.txt"
  "${PROJECT_SOURCE_DIR}/examples/values.txt"
  "${PROJECT_SOURCE_DIR}/cmake/copyright.in")

set(programs gapfind${CMAKE_EXECUTABLE_SUFFIX}
  gapfind_stdin${CMAKE_EXECUTABLE_SUFFIX})
set(staged "${PROJECT_BINARY_DIR}/install-files")

if(WIN32)
  set(gapfind_program_dir .)
  # Text for Notepad: CRLF line ends. NEWS.txt is the Windows user's own
  # news, what changed in Windows terms.
  foreach(text LICENSE windows/NEWS.txt examples/values.txt)
    file(READ "${PROJECT_SOURCE_DIR}/${text}" content)
    string(REPLACE "\n" "\r\n" content "${content}")
    get_filename_component(name "${text}" NAME_WE)
    file(WRITE "${staged}/${name}.txt" "${content}")
  endforeach()

  # README.txt: the Windows user's own text, naming this release's zip.
  file(READ "${PROJECT_SOURCE_DIR}/windows/README.txt.in" content)
  string(CONFIGURE "${content}" content @ONLY)
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE "${staged}/README.txt" "${content}")

  install(TARGETS gapfind gapfind_stdin RUNTIME DESTINATION .)
  install(FILES "${staged}/README.txt" "${staged}/NEWS.txt"
    "${staged}/LICENSE.txt" DESTINATION .)
  install(FILES "${staged}/values.txt" DESTINATION examples)
  set(gapfind_installed_files ${programs} README.txt NEWS.txt LICENSE.txt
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

include(cmake/DebianChangelog.cmake)
# The manual page is dated by the release's NEWS.md entry. Its examples use
# the example file where it is installed, so the page is finished when
# installing, in the prefix installed to: /usr in the .deb.
news_release_date(gapfind_release_date "${PROJECT_SOURCE_DIR}/NEWS.md"
  ${PROJECT_VERSION})
set(gapfind_doc_dir "@gapfind_doc_dir@")
configure_file(man/gapfind.1.in "${staged}/gapfind.1.in" @ONLY)
file(CREATE_LINK gapfind.1.gz "${staged}/gapfind_stdin.1.gz" SYMBOLIC)
gzip_file("${PROJECT_SOURCE_DIR}/README.md" "${staged}/README.md.gz")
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
# A stripped program keeps the compilers' .comment notes, which nothing reads;
# Debian's strip removes them as well.
foreach(program IN LISTS programs)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${gapfind_program_dir}/${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
# The Linux archive's page names them from the folder it is unpacked in.
set(doc_dir_from "\${CMAKE_INSTALL_PREFIX}")
if(GAPFIND_LINUX_ARCHIVE)
  set(doc_dir_from "${gapfind_archive_folder}")
endif()
install(CODE "
  set(page \"${staged}/gapfind.1\")
  file(READ \"\${page}.in\" text)
  set(doc_dir \"${CMAKE_INSTALL_DOCDIR}\")
  cmake_path(ABSOLUTE_PATH doc_dir BASE_DIRECTORY \"${doc_dir_from}\"
    NORMALIZE)
  string(REPLACE @gapfind_doc_dir@ \"\${doc_dir}\" text \"\${text}\")
  file(WRITE \"\${page}\" \"\${text}\")
  execute_process(COMMAND gzip -9n -c \"\${page}\"
    OUTPUT_FILE \"\${page}.gz\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES "${staged}/gapfind.1.gz" "${staged}/gapfind_stdin.1.gz"
  DESTINATION ${man1})
install(FILES "${staged}/README.md.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/values.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES LICENSE NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT plain)
install(FILES "${staged}/copyright" "${staged}/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
# lintian's tags on the package that are known not to apply, with why.
install(FILES cmake/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME gapfind
  COMPONENT debian EXCLUDE_FROM_ALL)
set(gapfind_installed_files)
foreach(program IN LISTS programs)
  list(APPEND gapfind_installed_files ${gapfind_program_dir}/${program})
endforeach()
list(APPEND gapfind_installed_files ${man1}/gapfind.1.gz
  ${man1}/gapfind_stdin.1.gz ${CMAKE_INSTALL_DOCDIR}/README.md.gz
  ${CMAKE_INSTALL_DOCDIR}/examples/values.txt ${CMAKE_INSTALL_DOCDIR}/LICENSE
  ${CMAKE_INSTALL_DOCDIR}/NEWS.md)
