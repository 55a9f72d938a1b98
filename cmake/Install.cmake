# What `cmake --install` puts where. On Linux: the programs in bin/, the
# manual page under share/man (gapfind_stdin's a link to gapfind's), and the
# README, LICENSE, NEWS.md and the example file under share/doc/gapfind, all
# as they are: a package compresses them as its system wants (debhelper for
# the Debian package, which holds the license in Debian's form instead,
# debian/copyright, and the news beside debian/changelog's). On Windows,
# the way a Windows tool ships in a zip: the programs at the top, beside
# README.txt, NEWS.txt (the Windows user's news) and LICENSE.txt, and the
# example file in examples\, all in CRLF text; no troff, which Windows
# cannot show.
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
  "${PROJECT_SOURCE_DIR}/examples/values.txt")

# First of all, where SOURCE_DATE_EPOCH is not set, it becomes the last
# commit's time (cmake/SourceDate.cmake) for the rest of the install and
# what runs after it in the same process: MinGW's strip stamps each .exe it
# strips with that time, else with the time it runs, and cpack, which
# installs in its own process, gives every member of a package that time.
install(CODE "
  include(\"${PROJECT_SOURCE_DIR}/cmake/SourceDate.cmake\")
  gapfind_source_date(time \"${PROJECT_SOURCE_DIR}\" \"${GIT_EXECUTABLE}\")
  if(time)
    set(ENV{SOURCE_DATE_EPOCH} \"\${time}\")
  endif()")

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

# news_release_date(out news version): the day, YYYY-MM-DD, of the release
# `version` in NEWS.md `news`; a version NEWS.md does not name fails, so no
# release goes out without its entry.
function(news_release_date out news version)
  file(STRINGS "${news}" lines REGEX "^## ")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$"
        AND CMAKE_MATCH_1 STREQUAL version)
      set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${news} has no entry \"## ${version} (YYYY-MM-DD)\"")
endfunction()

set(gapfind_program_dir ${CMAKE_INSTALL_BINDIR})
set(man1 "${CMAKE_INSTALL_MANDIR}/man1")

# The manual page is dated by the release's NEWS.md entry. Its examples use
# the example file where it is installed, so the page is finished when
# installing, in the prefix installed to: /usr in the .deb.
news_release_date(gapfind_release_date "${PROJECT_SOURCE_DIR}/NEWS.md"
  ${PROJECT_VERSION})
# The README's name in the documentation folder, as the page gives it: the
# Debian package's is compressed by dh_compress after the install.
set(GAPFIND_README_NAME README.md CACHE STRING
  "The README's name in the installed documentation folder, as the manual page gives it")
set(gapfind_readme "${GAPFIND_README_NAME}")
set(gapfind_doc_dir "@gapfind_doc_dir@")
set(gapfind_prefix_note "@gapfind_prefix_note@")
configure_file(man/gapfind.1.in "${staged}/gapfind.1.in" @ONLY)
file(CREATE_LINK gapfind.1 "${staged}/gapfind_stdin.1" SYMBOLIC)

# First, before any file is installed: the folders this install makes.
install(CODE "
  set(gapfind_leaf_folders \"${gapfind_program_dir};${man1};${CMAKE_INSTALL_DOCDIR}/examples\")
  set(gapfind_build_dir \"${CMAKE_BINARY_DIR}\")")
install(SCRIPT cmake/InstallFolders.cmake)
install(TARGETS gapfind gapfind_stdin RUNTIME DESTINATION ${gapfind_program_dir})
# A program cpack strips keeps the compilers' .comment notes, which nothing
# reads; Debian's strip, in the Debian package, removes them as well.
foreach(program IN LISTS programs)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${gapfind_program_dir}/${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
# The page names the documentation folder where this install puts it. The
# Linux archive's page, unpacked into any folder, names it PREFIX/share/...
# and says what PREFIX stands for.
set(prefix_note "")
set(fixed_doc_dir "")
if(GAPFIND_LINUX_ARCHIVE)
  set(fixed_doc_dir "PREFIX/${CMAKE_INSTALL_DOCDIR}")
  set(prefix_note [[
.I PREFIX
is the folder that holds the programs'
.IR bin :
the archive's own folder, or the folder it was unpacked into, such as
.IR ~/.local .
]])
endif()
install(CODE "
  set(page \"${staged}/gapfind.1\")
  file(READ \"\${page}.in\" text)
  set(doc_dir \"${fixed_doc_dir}\")
  if(doc_dir STREQUAL \"\")
    set(doc_dir \"${CMAKE_INSTALL_DOCDIR}\")
    cmake_path(ABSOLUTE_PATH doc_dir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\"
      NORMALIZE)
  endif()
  string(REPLACE @gapfind_doc_dir@ \"\${doc_dir}\" text \"\${text}\")
  string(REPLACE \"@gapfind_prefix_note@\n\" [==[${prefix_note}]==] text
    \"\${text}\")
  file(WRITE \"\${page}\" \"\${text}\")")
install(FILES "${staged}/gapfind.1" "${staged}/gapfind_stdin.1"
  DESTINATION ${man1})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/values.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES LICENSE NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(gapfind_installed_files)
foreach(program IN LISTS programs)
  list(APPEND gapfind_installed_files ${gapfind_program_dir}/${program})
endforeach()
list(APPEND gapfind_installed_files ${man1}/gapfind.1
  ${man1}/gapfind_stdin.1 ${CMAKE_INSTALL_DOCDIR}/README.md
  ${CMAKE_INSTALL_DOCDIR}/examples/values.txt ${CMAKE_INSTALL_DOCDIR}/LICENSE
  ${CMAKE_INSTALL_DOCDIR}/NEWS.md)
