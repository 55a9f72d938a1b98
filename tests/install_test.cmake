# Installs a build into a fresh prefix and runs the installed gapfind once.
#
# Called as cmake -DBUILD=dir -DCONFIG=name -DPREFIX=dir -DDATA=dir
# -DBINDIR=dir -DMANDIR=dir [-DSUFFIX=.exe] [-DEMULATOR=a|b]
# -P install_test.cmake; BINDIR and MANDIR are relative to the prefix, DATA
# holds values.txt, and SUFFIX ends the names of programs.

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

execute_process(COMMAND ${emulator} "${PREFIX}/${BINDIR}/gapfind${SUFFIX}"
  values.txt
  WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE err
  RESULT_VARIABLE status)
if(NOT out STREQUAL "3" OR NOT err STREQUAL "" OR NOT status EQUAL 0)
  message(FATAL_ERROR "installed gapfind values.txt gave [${out}], "
    "stderr [${err}], status ${status}; expected [3], nothing, 0")
endif()
file(REMOVE_RECURSE "${PREFIX}")
