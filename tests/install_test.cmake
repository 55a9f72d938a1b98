# Installs a build into a fresh prefix, checks that it holds exactly the
# files it should and that its text files read right on Windows, and runs the
# installed gapfind once.
#
# Called as cmake -DBUILD=dir -DCONFIG=name -DPREFIX=dir -DDATA=dir
# -DBINDIR=dir -DFILES=a|b... [-DTEXT=a|b...] [-DSUFFIX=.exe] [-DEMULATOR=a|b]
# -P install_test.cmake. BINDIR, FILES and TEXT are relative to the prefix:
# FILES is every file the install should make, TEXT the ones that are text
# for Windows (CRLF line ends only, no line over 80 bytes). DATA holds
# values.txt; SUFFIX ends the names of programs.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" expected "${FILES}")
string(REPLACE "|" ";" text_files "${TEXT}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --config "${CONFIG}"
    --prefix "${PREFIX}"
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

execute_process(COMMAND ${emulator} "${PREFIX}/${BINDIR}/gapfind${SUFFIX}"
  values.txt
  WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE err
  RESULT_VARIABLE status)
if(NOT out STREQUAL "3" OR NOT err STREQUAL "" OR NOT status EQUAL 0)
  message(FATAL_ERROR "installed gapfind values.txt gave [${out}], "
    "stderr [${err}], status ${status}; expected [3], nothing, 0")
endif()
file(REMOVE_RECURSE "${PREFIX}")
