# Runs gapfind and gapfind_stdin as processes and checks, for each case, the
# exact bytes of standard output and standard error and the exit status.
#
# Called as cmake -DGAPFIND=... -DGAPFIND_STDIN=... -DDATA=dir -DWORK=dir
# [-DEMULATOR=a|b] [-DWINDOWS=1] [-DSANITIZED=1] -P cli_test.cmake; DATA holds
# the value files named below, EMULATOR (|-separated) runs the programs of a
# cross build, WINDOWS says they are Windows programs and SANITIZED that they
# run under AddressSanitizer, which cannot live within a small address space.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(MAKE_DIRECTORY "${WORK}")
set(failures 0)

# Windows writes the standard streams in text mode: a line end leaves as CRLF.
if(WINDOWS)
  set(nl "\r\n")
else()
  set(nl "\n")
endif()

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

# Appends to `wrong` when the bytes of `file` are not `expected`. Output goes
# through files, compared as hex, because execute_process and file(READ) drop
# the CR of each CRLF, and execute_process every NUL, from text they return.
function(expect_bytes stream file expected)
  file(READ "${file}" got HEX)
  string(HEX "${expected}" want)
  if(NOT got STREQUAL want)
    printable("${got}" got)
    printable("${want}" want)
    set(wrong "${wrong}  ${stream}: [${got}], expected [${want}]\n"
      PARENT_SCOPE)
  endif()
endfunction()

# check(NAME [IN dir] [STDIN text | STDIN_FILE path] [STDOUT text]
#       [STDERR text] [STATUS n] [OUTPUT_FILE path] [HOST]
#       COMMAND program args...)
# runs the program in DATA, or in `dir`, through the emulator, or without it
# with HOST (a host script that calls the emulator itself).
function(check name)
  cmake_parse_arguments(PARSE_ARGV 1 case "HOST"
    "IN;STDIN;STDIN_FILE;STDOUT;STDERR;STATUS;OUTPUT_FILE" "COMMAND")
  set(input "${WORK}/${name}.stdin")
  set(output "${WORK}/${name}.stdout")
  set(error "${WORK}/${name}.stderr")
  if(case_STDIN_FILE)
    set(input "${case_STDIN_FILE}")
  else()
    file(WRITE "${input}" "${case_STDIN}")
  endif()
  if(case_OUTPUT_FILE)
    set(output "${case_OUTPUT_FILE}")
  endif()
  if(NOT case_IN)
    set(case_IN "${DATA}")
  endif()
  if(NOT case_STATUS)
    set(case_STATUS 0)
  endif()
  set(runner "${emulator}")
  if(case_HOST)
    set(runner "")
  endif()
  execute_process(COMMAND ${runner} ${case_COMMAND}
    WORKING_DIRECTORY "${case_IN}" INPUT_FILE "${input}"
    OUTPUT_FILE "${output}" ERROR_FILE "${error}" RESULT_VARIABLE status)
  set(wrong "")
  if(NOT case_OUTPUT_FILE)
    expect_bytes(stdout "${output}" "${case_STDOUT}")
  endif()
  expect_bytes(stderr "${error}" "${case_STDERR}")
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

set(usage "Usage: program_name <filename>${nl}")
set(no_name "gapfind_stdin: no file name on standard input${nl}")
set(no_such_file "cannot open: No such file or directory${nl}")
if(WINDOWS)
  set(directory "cannot open: Permission denied${nl}")
else()
  set(directory "cannot open: Is a directory${nl}")
endif()

# A name with spaces can reach gapfind as one argument, but not gapfind_stdin,
# which reads one word.
set(spaced "name with spaces.txt")
file(WRITE "${WORK}/${spaced}" "3\n1 5 12\n")

check(usage STDERR "${usage}" STATUS 1 COMMAND "${GAPFIND}")
check(result STDOUT "3" COMMAND "${GAPFIND}" values.txt)
check(crlf_file STDOUT "3" COMMAND "${GAPFIND}" crlf.txt)
check(extra_arguments STDOUT "3" COMMAND "${GAPFIND}" values.txt missing.txt)
check(spaced_name IN "${WORK}" STDOUT "4" COMMAND "${GAPFIND}" "${spaced}")
check(missing_file STATUS 2 STDERR "gapfind: missing.txt: ${no_such_file}"
  COMMAND "${GAPFIND}" missing.txt)
# A name in a message reads as the platform's shell reads it back: a POSIX
# shell's quoting, or on Windows PowerShell's, where a backslash is an
# ordinary character. Each row: the name, then how each shows it.
string(ASCII 226 128 174 right_to_left_override) # U+202E, as UTF-8
set(shown_names
  "sub\\missing.txt" "'sub\\missing.txt'" "sub\\missing.txt"
  "it's here.txt" "\"it's here.txt\"" "'it''s here.txt'"
  "a${right_to_left_override}b.txt" "'a'$'\\342\\200\\256''b.txt'" "\"a$([char]0x202E)b.txt\"")
set(row 0)
while(shown_names)
  list(POP_FRONT shown_names name shell powershell)
  if(WINDOWS)
    set(shown "${powershell}")
  else()
    set(shown "${shell}")
  endif()
  math(EXPR row "${row} + 1")
  check(shown_name_${row} STATUS 2 STDERR "gapfind: ${shown}: ${no_such_file}"
    COMMAND "${GAPFIND}" "${name}")
endwhile()
check(directory STATUS 2 STDERR "gapfind: .: ${directory}"
  COMMAND "${GAPFIND}" .)
check(bad_value STATUS 2
  STDERR "gapfind: bad.txt:3: 'abc' is not an integer${nl}"
  COMMAND "${GAPFIND}" bad.txt)

check(stdin_result STDIN "\n\n   values.txt\n" STDOUT "3"
  COMMAND "${GAPFIND_STDIN}")
check(stdin_crlf STDIN "\r\ncrlf.txt\r\n" STDOUT "3"
  COMMAND "${GAPFIND_STDIN}")
check(stdin_first_word_only STDIN "values.txt missing.txt" STDOUT "3"
  COMMAND "${GAPFIND_STDIN}")
check(stdin_spaced_name IN "${WORK}" STDIN "${spaced}" STATUS 2
  STDERR "gapfind_stdin: name: ${no_such_file}" COMMAND "${GAPFIND_STDIN}")
check(stdin_ignores_arguments STDIN "values.txt" STDOUT "3"
  COMMAND "${GAPFIND_STDIN}" missing.txt)
check(stdin_empty STATUS 2 STDERR "${no_name}" COMMAND "${GAPFIND_STDIN}")
check(stdin_white_space STDIN " \n\t\r\n" STATUS 2 STDERR "${no_name}"
  COMMAND "${GAPFIND_STDIN}")
check(stdin_bad_value STDIN "bad.txt" STATUS 2
  STDERR "gapfind_stdin: bad.txt:3: 'abc' is not an integer${nl}"
  COMMAND "${GAPFIND_STDIN}")

# Editors' byte-order marks: UTF-8's is skipped, UTF-16 is refused.
check(bom_file STDOUT "4" COMMAND "${GAPFIND}" bom.txt)
check(stdin_bom_name STDIN_FILE "${DATA}/bom_name.txt" STDOUT "3"
  COMMAND "${GAPFIND_STDIN}")
check(utf16_file STATUS 2
  STDERR "gapfind: utf16.txt: UTF-16 text; save it as UTF-8${nl}"
  COMMAND "${GAPFIND}" utf16.txt)

# Files long enough for the vector merge kernels, whose gaps are known
# without sorting: from below zero the values step by 7, but for one step of
# 3 a third of the way up, so the gap is 3 in any order, and 0 when all are
# equal (to the largest value, with which the kernels pad their lanes). The
# random order takes every 2011th value, wrapping round: 2011 shares no
# factor with the counts, so each value comes once.
foreach(count 64 1001 5000)
  math(EXPR last "${count} - 1")
  math(EXPR third "${count} / 3")
  foreach(order sorted reversed random equal)
    set(text "${count}\n")
    foreach(position RANGE ${last})
      if(order STREQUAL "reversed")
        math(EXPR rank "${last} - ${position}")
      elseif(order STREQUAL "random")
        math(EXPR rank "${position} * 2011 % ${count}")
      else()
        set(rank ${position})
      endif()
      if(order STREQUAL "equal")
        set(value 2147483647)
      elseif(rank GREATER third)
        math(EXPR value "7 * (${rank} - ${third}) - 4")
      else()
        math(EXPR value "7 * (${rank} - ${third})")
      endif()
      string(APPEND text "${value}\n")
    endforeach()
    file(WRITE "${WORK}/${order}_${count}.txt" "${text}")
    if(order STREQUAL "equal")
      set(gap 0)
    else()
      set(gap 3)
    endif()
    check(${order}_${count} IN "${WORK}" STDOUT "${gap}"
      COMMAND "${GAPFIND}" "${order}_${count}.txt")
  endforeach()
endforeach()

# A word longer than any name the system can open.
if(WINDOWS)
  set(max_name_bytes 98301)
else()
  set(max_name_bytes 4095)
endif()
string(REPEAT "a" ${max_name_bytes} longest)
check(stdin_name_too_long STDIN "${longest}a" STATUS 2
  STDERR "gapfind_stdin: file name on standard input is too long${nl}"
  COMMAND "${GAPFIND_STDIN}")

# Names in any script, by argument and on standard input, and a path longer
# than the 260 characters Windows once allowed. On Windows the programs'
# manifest makes the ANSI code page UTF-8, so these names open as the UTF-8
# bytes given; a message naming one reaches a pipe as those bytes.
set(names "${WORK}/names")
set(scripts chinese "数据.txt" greek "δεδομένα.txt" emoji "values-🎲.txt")
while(scripts)
  list(POP_FRONT scripts script name)
  file(WRITE "${names}/${name}" "3\n1 5 12\n")
  check(${script}_name IN "${names}" STDOUT "4" COMMAND "${GAPFIND}" "${name}")
  check(stdin_${script}_name IN "${names}" STDIN "${name}\n" STDOUT "4"
    COMMAND "${GAPFIND_STDIN}")
endwhile()
check(missing_chinese_name IN "${names}" STATUS 2
  STDERR "gapfind: 缺失.txt: ${no_such_file}" COMMAND "${GAPFIND}" "缺失.txt")

set(long_path "")
foreach(level RANGE 1 6)
  string(REPEAT "${level}" 50 directory)
  string(APPEND long_path "${directory}/")
endforeach()
string(APPEND long_path "values.txt")
file(WRITE "${WORK}/${long_path}" "3\n1 5 12\n")
check(long_path IN "${WORK}" STDOUT "4" COMMAND "${GAPFIND}" "${long_path}")
check(stdin_long_path IN "${WORK}" STDIN "${long_path}" STDOUT "4"
  COMMAND "${GAPFIND_STDIN}")

if(EXISTS /dev/full)
  check(write_error OUTPUT_FILE /dev/full STATUS 2
    STDERR "gapfind: write error: No space left on device${nl}"
    COMMAND "${GAPFIND}" values.txt)
endif()

# Standard output closed, or its reader gone, through sh: on Linux, or under
# Wine there. A closed descriptor is a write error.
if(CMAKE_HOST_UNIX)
  check(stdout_closed HOST STATUS 2
    STDERR "gapfind: write error: Bad file descriptor${nl}"
    COMMAND sh -c [=[exec "$@" values.txt >&-]=] sh ${emulator} "${GAPFIND}")

  # A reader that has gone before the result is written: the program's input
  # comes only once the reader has closed its end, so the write meets a
  # closed pipe whatever the timing. The script gets a path to make its two
  # files from, the program's input and the command; it writes the name of
  # the signal that ended the command, or its exit status.
  set(reader_gone [=[w=$1 input=$2
shift 2
rm -f "$w.gone" "$w.status"
{ until test -e "$w.gone"; do sleep 0.01; done; printf '%s\n' "$input"; } |
  { "$@"; echo $? > "$w.status"; } |
  { exec <&-; : > "$w.gone"; }
status=$(cat "$w.status")
rm -f "$w.gone" "$w.status"
if test "$status" -gt 128; then kill -l "$status"; else echo "exit $status"; fi]=])
  if(WINDOWS)
    # Windows has no SIGPIPE: the write fails, and that is a write error.
    # (Under Wine a pipe is no file that gapfind could read the values from.)
    check(stdin_closed_pipe HOST STDOUT "exit 2\n"
      STDERR "gapfind_stdin: write error: Broken pipe${nl}"
      COMMAND sh -c "${reader_gone}" sh "${WORK}/stdin_closed_pipe" values.txt
        ${emulator} "${GAPFIND_STDIN}")
  else()
    # As for any Unix tool, SIGPIPE ends the program, quietly.
    check(closed_pipe HOST STDOUT "PIPE\n"
      COMMAND sh -c "${reader_gone}" sh "${WORK}/closed_pipe" "2 1 5"
        ${emulator} "${GAPFIND}" /dev/stdin)
    check(stdin_closed_pipe HOST STDOUT "PIPE\n"
      COMMAND sh -c "${reader_gone}" sh "${WORK}/stdin_closed_pipe" values.txt
        ${emulator} "${GAPFIND_STDIN}")
  endif()
endif()

# The rest runs the Linux programs through sh: names no Windows file can
# have, closed and odd standard inputs, FIFOs and address-space limits. The
# host's sh cannot start the programs of a Linux cross build itself, so it
# is given, for each, a script that runs it under the emulator.
if(WINDOWS)
  message("skip the Linux cases")
else()
  set(EMULATED OFF)
  if(emulator)
    set(EMULATED ON)
    foreach(program GAPFIND GAPFIND_STDIN)
      get_filename_component(name "${${program}}" NAME)
      list(JOIN emulator [=[' ']=] quoted)
      file(WRITE "${WORK}/${name}"
        "#!/bin/sh\nexec '${quoted}' '${${program}}' \"$@\"\n")
      file(CHMOD "${WORK}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE
        OWNER_EXECUTE)
      set(${program} "${WORK}/${name}")
    endforeach()
    set(emulator "")
  endif()
  include("${CMAKE_CURRENT_LIST_DIR}/cli_linux_cases.cmake")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
