# Installs a build into a fresh prefix, checks that it holds exactly the
# files it should, that its text files read right on Windows and that its
# manual page names the files where this install put them, runs the
# installed gapfind once, and (with UNINSTALL) takes the install away again
# with BUILDING.md's uninstall line, which must leave the prefix as it was
# before: gone where the install made it, and where the user had made some
# of its folders already, those folders, empty, and nothing else. It
# installs the default component, every file, so that cmake writes its
# lists of them to install_manifest_Unspecified.txt and
# install_folders_Unspecified.txt: a user's lists in the build folder stay
# the user's.
#
# Called as cmake -DBUILD=dir -DCONFIG=name -DPREFIX=dir -DDATA=dir
# -DBINDIR=dir -DFILES=a|b... [-DTEXT=a|b...] [-DPLAIN=a|b...] [-DMAN=page
# -DDOCDIR=dir [-DREADME_NAME=name]] [-DSUFFIX=.exe] [-DEMULATOR=a|b]
# [-DUNINSTALL=ON] -P install_test.cmake.
# BINDIR, FILES, TEXT, PLAIN, MAN and DOCDIR are relative to the prefix:
# FILES is every file the install should make, TEXT the ones that are text
# for Windows (CRLF line ends only, no line over 80 bytes), PLAIN those of
# them made from Markdown, which must show none of its marks (a heading's
# "#", a code span's backquote). MAN is a manual page, whose every
# path into DOCDIR, the documentation folder, must be one this install made.
# DATA holds values.txt; SUFFIX ends the names of programs.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" expected "${FILES}")
string(REPLACE "|" ";" text_files "${TEXT}")
string(REPLACE "|" ";" plain_files "${PLAIN}")
# install_and_check(): installs the build in the prefix and checks it.
function(install_and_check)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --config "${CONFIG}"
      --prefix "${PREFIX}" --component Unspecified
    OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
  endif()

  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}"
    "${PREFIX}/*")
  list(SORT installed)
  list(SORT expected)
  if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed [${installed}], expected [${expected}]")
  endif()

  foreach(text IN LISTS text_files)
    # As hex bytes with a space after each, so that a match starts at a byte;
    # file(READ) as text would drop each CR.
    file(READ "${PREFIX}/${text}" bytes HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
    string(REPLACE "0d 0a " "" lone_line_feeds "${bytes}")
    if(lone_line_feeds STREQUAL bytes OR " ${lone_line_feeds}" MATCHES " 0a ")
      message(FATAL_ERROR "${text} does not end each line in CRLF")
    endif()
    # file(STRINGS) ends a string at each line end.
    file(STRINGS "${PREFIX}/${text}" long_lines ENCODING UTF-8
      LENGTH_MINIMUM 81)
    if(long_lines)
      message(FATAL_ERROR "${text} has lines over 80 bytes: ${long_lines}")
    endif()
  endforeach()

  foreach(plain IN LISTS plain_files)
    file(STRINGS "${PREFIX}/${plain}" marked REGEX "^#|`")
    if(marked)
      message(FATAL_ERROR "${plain} shows Markdown: ${marked}")
    endif()
  endforeach()

  if(MAN)
    file(READ "${PREFIX}/${MAN}" page)
    # A package that compresses the README after the install has the page
    # name it as it will be (README_NAME): it is the installed README.md.
    if(README_NAME AND NOT README_NAME STREQUAL "README.md")
      string(REPLACE "/${DOCDIR}/${README_NAME}" "/${DOCDIR}/README.md" page
        "${page}")
    endif()
    # A path ends where troff's words do, at a space or an escape.
    string(REGEX MATCHALL "[^ \n\\]*/${DOCDIR}[^ \n\\]*" paths "${page}")
    if(NOT paths)
      message(FATAL_ERROR "${MAN} names no path in ${DOCDIR}")
    endif()
    foreach(path IN LISTS paths)
      string(FIND "${path}" "${PREFIX}/${DOCDIR}" at)
      if(NOT at EQUAL 0 OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${MAN} names ${path}, not a file installed in "
          "${PREFIX}/${DOCDIR}")
      endif()
    endforeach()
  endif()

  execute_process(COMMAND ${emulator} "${PREFIX}/${BINDIR}/gapfind${SUFFIX}"
    values.txt
    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE status)
  if(NOT out STREQUAL "3" OR NOT err STREQUAL "" OR NOT status EQUAL 0)
    message(FATAL_ERROR "installed gapfind values.txt gave [${out}], "
      "stderr [${err}], status ${status}; expected [3], nothing, 0")
  endif()
endfunction()

# uninstall(): BUILDING.md's uninstall line, on this install's lists of
# files and folders.
function(uninstall)
  execute_process(COMMAND sh -c [[
xargs -d '\n' rm -f < "$1" &&
  xargs -r -d '\n' rmdir --ignore-fail-on-non-empty < "$2" &&
  rm "$2"
]] sh "${BUILD}/install_manifest_Unspecified.txt"
    "${BUILD}/install_folders_Unspecified.txt" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the uninstall line gave status ${status}")
  endif()
endfunction()

# prefix_folders(out): the prefix's folders and files as they stand, after
# "." for the prefix itself; empty where there is no prefix.
function(prefix_folders out)
  set(found "")
  if(EXISTS "${PREFIX}")
    file(GLOB_RECURSE found LIST_DIRECTORIES true RELATIVE "${PREFIX}"
      "${PREFIX}/*")
    list(SORT found)
    list(PREPEND found .)
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The folders the user made before the install, for each run: none, not
# even the prefix; the prefix's bin and share/man.
set(before_installs "-" "${BINDIR}|share/man")
if(NOT UNINSTALL)
  set(before_installs "-")
endif()
foreach(before IN LISTS before_installs)
  file(REMOVE_RECURSE "${PREFIX}")
  if(NOT before STREQUAL "-")
    string(REPLACE "|" ";" folders "${before}")
    list(TRANSFORM folders PREPEND "${PREFIX}/")
    file(MAKE_DIRECTORY ${folders})
  endif()
  prefix_folders(user)
  install_and_check()
  if(UNINSTALL)
    uninstall()
    prefix_folders(left)
    if(NOT left STREQUAL user)
      message(FATAL_ERROR "with [${before}] made before the install, the "
        "uninstall left [${left}], not [${user}]")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
