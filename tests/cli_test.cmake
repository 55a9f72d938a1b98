# Runs gapfind and gapfind_stdin as processes and checks, for each case, the
# exact bytes of standard output and standard error and the exit status.
#
# Called as cmake -DGAPFIND=... -DGAPFIND_STDIN=... -DDATA=dir -DWORK=dir
# [-DEMULATOR=a|b] -P cli_test.cmake; DATA holds the value files named below,
# EMULATOR (|-separated) runs the programs of a cross build.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(MAKE_DIRECTORY "${WORK}")
set(failures 0)

# check(NAME [STDIN text] [STDOUT text] [STDERR text] [STATUS n]
#       [OUTPUT_FILE path] COMMAND program args...)
function(check name)
  cmake_parse_arguments(PARSE_ARGV 1 case ""
    "STDIN;STDOUT;STDERR;STATUS;OUTPUT_FILE" "COMMAND")
  set(input "${WORK}/${name}.stdin")
  file(WRITE "${input}" "${case_STDIN}")
  if(case_OUTPUT_FILE)
    set(output OUTPUT_FILE "${case_OUTPUT_FILE}")
  else()
    set(output OUTPUT_VARIABLE out)
  endif()
  execute_process(COMMAND ${emulator} ${case_COMMAND}
    WORKING_DIRECTORY "${DATA}" INPUT_FILE "${input}" ${output}
    ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT case_STATUS)
    set(case_STATUS 0)
  endif()
  set(wrong "")
  if(NOT case_OUTPUT_FILE AND NOT "${out}" STREQUAL "${case_STDOUT}")
    string(APPEND wrong "  stdout: [${out}], expected [${case_STDOUT}]\n")
  endif()
  if(NOT "${err}" STREQUAL "${case_STDERR}")
    string(APPEND wrong "  stderr: [${err}], expected [${case_STDERR}]\n")
  endif()
  if(NOT "${status}" STREQUAL "${case_STATUS}")
    string(APPEND wrong "  status: ${status}, expected ${case_STATUS}\n")
  endif()
  if(wrong)
    message("FAIL ${name}\n${wrong}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  else()
    message("ok   ${name}")
  endif()
endfunction()

set(usage "Usage: program_name <filename>\n")
set(no_name "gapfind_stdin: no file name on standard input\n")

check(usage STDERR "${usage}" STATUS 1 COMMAND "${GAPFIND}")
check(result STDOUT "3" COMMAND "${GAPFIND}" values.txt)
check(crlf_file STDOUT "3" COMMAND "${GAPFIND}" crlf.txt)
check(extra_arguments STDOUT "3" COMMAND "${GAPFIND}" values.txt missing.txt)
check(missing_file STATUS 2
  STDERR "gapfind: missing.txt: cannot open: No such file or directory\n"
  COMMAND "${GAPFIND}" missing.txt)
check(bad_value STATUS 2 STDERR "gapfind: bad.txt:3: 'abc' is not an integer\n"
  COMMAND "${GAPFIND}" bad.txt)

check(stdin_result STDIN "\n\n   values.txt\n" STDOUT "3"
  COMMAND "${GAPFIND_STDIN}")
check(stdin_first_word_only STDIN "values.txt missing.txt" STDOUT "3"
  COMMAND "${GAPFIND_STDIN}")
check(stdin_ignores_arguments STDIN "values.txt" STDOUT "3"
  COMMAND "${GAPFIND_STDIN}" missing.txt)
check(stdin_empty STATUS 2 STDERR "${no_name}" COMMAND "${GAPFIND_STDIN}")
check(stdin_white_space STDIN " \n\t\r\n" STATUS 2 STDERR "${no_name}"
  COMMAND "${GAPFIND_STDIN}")
check(stdin_bad_value STDIN "bad.txt" STATUS 2
  STDERR "gapfind_stdin: bad.txt:3: 'abc' is not an integer\n"
  COMMAND "${GAPFIND_STDIN}")

if(NOT emulator AND EXISTS /dev/full)
  check(write_error OUTPUT_FILE /dev/full STATUS 2
    STDERR "gapfind: write error: No space left on device\n"
    COMMAND "${GAPFIND}" values.txt)
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
