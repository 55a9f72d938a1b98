# Runs one case of the CLI table: the command listed in CASE.command (a CMake
# list, with the programs' paths in it), with standard input from INPUT,
# then checks the exact bytes of its standard output and standard
# error against CASE.expected_out and CASE.expected_err, and its exit status
# against STATUS. With OUTPUT, standard output goes to that file and is not
# checked. What the command wrote stays in CASE.out and CASE.err.
#
# Called as cmake -DCASE=path -DINPUT=file -DSTATUS=n [-DOUTPUT=file]
# -P run_cli_case.cmake. The command comes in a file, not as arguments, as
# cmake would take some of them (-L) as its own.

cmake_minimum_required(VERSION 3.20)

# The bytes given in hex, as text with CR, LF and NUL spelled \r, \n and \0.
function(printable hex out)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(text "")
  foreach(byte IN LISTS bytes)
    if(byte STREQUAL "0d")
      string(APPEND text "\\r")
    elseif(byte STREQUAL "0a")
      string(APPEND text "\\n")
    elseif(byte STREQUAL "00")
      string(APPEND text "\\0")
    else()
      math(EXPR code "0x${byte}")
      string(ASCII ${code} char)
      string(APPEND text "${char}")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Appends to `wrong` when the bytes of `file` are not those of `expected`.
# Both are read as hex, because execute_process and file(READ) drop the CR of
# each CRLF, and execute_process every NUL, from text they return.
function(expect_bytes stream file expected)
  file(READ "${file}" got HEX)
  file(READ "${expected}" want HEX)
  if(NOT got STREQUAL want)
    printable("${got}" got)
    printable("${want}" want)
    set(wrong "${wrong}  ${stream}: [${got}], expected [${want}]\n"
      PARENT_SCOPE)
  endif()
endfunction()

file(READ "${CASE}.command" command)
set(output "${CASE}.out")
if(OUTPUT)
  set(output "${OUTPUT}")
endif()
execute_process(COMMAND ${command} INPUT_FILE "${INPUT}"
  OUTPUT_FILE "${output}" ERROR_FILE "${CASE}.err" RESULT_VARIABLE status)
set(wrong "")
if(NOT OUTPUT)
  expect_bytes(stdout "${output}" "${CASE}.expected_out")
endif()
expect_bytes(stderr "${CASE}.err" "${CASE}.expected_err")
if(NOT "${status}" STREQUAL "${STATUS}")
  string(APPEND wrong "  status: ${status}, expected ${STATUS}\n")
endif()
if(wrong)
  list(JOIN command "] [" shown)
  message(FATAL_ERROR "[${shown}]\n${wrong}")
endif()
