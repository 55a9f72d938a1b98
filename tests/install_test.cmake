# Installs a build into a fresh prefix and runs the installed gapfind once.
#
# Called as cmake -DBUILD=dir -DCONFIG=name -DPREFIX=dir -DDATA=dir
# -DBINDIR=dir -DMANDIR=dir [-DSUFFIX=.exe] [-DEMULATOR=a|b] [-DREADME=file]
# -P install_test.cmake; BINDIR and MANDIR are relative to the prefix, DATA
# holds values.txt, SUFFIX ends the names of programs, and README, relative to
# the prefix too, is a text file to be installed with CRLF line ends.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --config "${CONFIG}"
    --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(file IN ITEMS "${BINDIR}/gapfind${SUFFIX}"
    "${BINDIR}/gapfind_stdin${SUFFIX}" "${MANDIR}/man1/gapfind.1"
    "${MANDIR}/man1/gapfind_stdin.1")
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

if(README)
  if(NOT EXISTS "${PREFIX}/${README}")
    message(FATAL_ERROR "not installed: ${README}")
  endif()
  # As hex bytes with a space after each, so that a match starts at a byte;
  # file(READ) as text would drop each CR.
  file(READ "${PREFIX}/${README}" bytes HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
  string(REPLACE "0d 0a " "" lone_line_feeds "${bytes}")
  if(lone_line_feeds STREQUAL bytes OR " ${lone_line_feeds}" MATCHES " 0a ")
    message(FATAL_ERROR "${README} does not end each line in CRLF")
  endif()
endif()

execute_process(COMMAND ${emulator} "${PREFIX}/${BINDIR}/gapfind${SUFFIX}"
  values.txt
  WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE err
  RESULT_VARIABLE status)
if(NOT out STREQUAL "3" OR NOT err STREQUAL "" OR NOT status EQUAL 0)
  message(FATAL_ERROR "installed gapfind values.txt gave [${out}], "
    "stderr [${err}], status ${status}; expected [3], nothing, 0")
endif()
file(REMOVE_RECURSE "${PREFIX}")
