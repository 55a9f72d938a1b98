# The CLI cases: gapfind and gapfind_stdin run as processes, each case a
# test PREFIX/NAME that checks the exact bytes of standard output and
# standard error and the exit status (run_cli_case.cmake runs it).
#
# Included by tests/CMakeLists.txt's cli_cases(), which sets PREFIX, WORK (a
# folder of the run's own), gapfind and gapfind_stdin (each a command that
# runs the program, through the emulator of a cross build or the one given),
# EMULATED when that command holds an emulator, and case_fixtures, the
# fixtures every case needs besides the files below.

set(data "${CMAKE_CURRENT_SOURCE_DIR}/data")
set(cases "${WORK}/cases")
file(MAKE_DIRECTORY "${cases}")

# Windows writes the standard streams in text mode: a line end leaves as CRLF.
if(WIN32)
  set(nl "\r\n")
else()
  set(nl "\n")
endif()

# check(NAME [IN dir] [STDIN text | STDIN_FILE path] [STDOUT text]
#       [STDERR text] [STATUS n] [OUTPUT_FILE path] [DISABLED bool]
#       COMMAND command args...)
# adds the case NAME, run in tests/data or in `dir`; with OUTPUT_FILE its
# standard output goes there, unchecked.
function(check name)
  cmake_parse_arguments(PARSE_ARGV 1 case ""
    "DISABLED;IN;STDIN;STDIN_FILE;STDOUT;STDERR;STATUS;OUTPUT_FILE" "COMMAND")
  set(case "${cases}/${name}")
  set(input "${case}.in")
  if(case_STDIN_FILE)
    set(input "${case_STDIN_FILE}")
  else()
    file(WRITE "${input}" "${case_STDIN}")
  endif()
  file(WRITE "${case}.expected_out" "${case_STDOUT}")
  file(WRITE "${case}.expected_err" "${case_STDERR}")
  if(NOT case_IN)
    set(case_IN "${data}")
  endif()
  if(NOT case_STATUS)
    set(case_STATUS 0)
  endif()
  file(GENERATE OUTPUT "${case}.command" CONTENT "${case_COMMAND}")
  add_test(NAME ${PREFIX}/${name}
    COMMAND ${CMAKE_COMMAND} -DCASE=${case} -DINPUT=${input}
      -DSTATUS=${case_STATUS} -DOUTPUT=${case_OUTPUT_FILE}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli_case.cmake)
  set_tests_properties(${PREFIX}/${name} PROPERTIES
    WORKING_DIRECTORY "${case_IN}" LABELS cli DISABLED "${case_DISABLED}"
    FIXTURES_REQUIRED "cli_files;${case_fixtures}")
endfunction()

# The files the cases make for themselves, in `files` (make_cli_files.cmake):
# a name with spaces, names in any script, a path longer than the 260
# characters Windows once allowed, and files long enough for the vector
# merge kernels.
set(files "${CMAKE_CURRENT_BINARY_DIR}/cli_files")
set(spaced "name with spaces.txt")
set(scripts chinese "数据.txt" greek "δεδομένα.txt" emoji "values-🎲.txt")
set(long_path "")
foreach(level RANGE 1 6)
  string(REPEAT "${level}" 50 directory)
  string(APPEND long_path "${directory}/")
endforeach()
string(APPEND long_path "values.txt")
set(counts 64 1001 5000)
if(NOT TEST cli_files)
  set(names "${spaced}" "${long_path}")
  set(pairs ${scripts})
  while(pairs)
    list(POP_FRONT pairs script name)
    list(APPEND names "names/${name}")
  endwhile()
  list(JOIN names "|" names)
  list(JOIN counts "|" counts_text)
  add_test(NAME cli_files
    COMMAND ${CMAKE_COMMAND} -DDIR=${files} "-DNAMES=${names}"
      -DCOUNTS=${counts_text} -P ${CMAKE_CURRENT_SOURCE_DIR}/make_cli_files.cmake)
  set_tests_properties(cli_files PROPERTIES FIXTURES_SETUP cli_files)
endif()

set(usage "Usage: program_name <filename>${nl}")
set(no_name "gapfind_stdin: no file name on standard input${nl}")
set(no_such_file "cannot open: No such file or directory${nl}")
if(WIN32)
  set(directory "cannot open: Permission denied${nl}")
else()
  set(directory "cannot open: Is a directory${nl}")
endif()

check(usage STDERR "${usage}" STATUS 1 COMMAND ${gapfind})
check(result STDOUT "3" COMMAND ${gapfind} values.txt)
check(crlf_file STDOUT "3" COMMAND ${gapfind} crlf.txt)
check(extra_arguments STDOUT "3" COMMAND ${gapfind} values.txt missing.txt)
# A name with spaces can reach gapfind as one argument, but not gapfind_stdin,
# which reads one word.
check(spaced_name IN "${files}" STDOUT "4" COMMAND ${gapfind} "${spaced}")
check(missing_file STATUS 2 STDERR "gapfind: missing.txt: ${no_such_file}"
  COMMAND ${gapfind} missing.txt)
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
  if(WIN32)
    set(shown "${powershell}")
  else()
    set(shown "${shell}")
  endif()
  math(EXPR row "${row} + 1")
  check(shown_name_${row} STATUS 2 STDERR "gapfind: ${shown}: ${no_such_file}"
    COMMAND ${gapfind} "${name}")
endwhile()
check(directory STATUS 2 STDERR "gapfind: .: ${directory}"
  COMMAND ${gapfind} .)
check(bad_value STATUS 2
  STDERR "gapfind: bad.txt:3: 'abc' is not an integer${nl}"
  COMMAND ${gapfind} bad.txt)

check(stdin_result STDIN "\n\n   values.txt\n" STDOUT "3"
  COMMAND ${gapfind_stdin})
check(stdin_crlf STDIN "\r\ncrlf.txt\r\n" STDOUT "3"
  COMMAND ${gapfind_stdin})
check(stdin_first_word_only STDIN "values.txt missing.txt" STDOUT "3"
  COMMAND ${gapfind_stdin})
check(stdin_spaced_name IN "${files}" STDIN "${spaced}" STATUS 2
  STDERR "gapfind_stdin: name: ${no_such_file}" COMMAND ${gapfind_stdin})
check(stdin_ignores_arguments STDIN "values.txt" STDOUT "3"
  COMMAND ${gapfind_stdin} missing.txt)
check(stdin_empty STATUS 2 STDERR "${no_name}" COMMAND ${gapfind_stdin})
check(stdin_white_space STDIN " \n\t\r\n" STATUS 2 STDERR "${no_name}"
  COMMAND ${gapfind_stdin})
check(stdin_bad_value STDIN "bad.txt" STATUS 2
  STDERR "gapfind_stdin: bad.txt:3: 'abc' is not an integer${nl}"
  COMMAND ${gapfind_stdin})

# Editors' byte-order marks: UTF-8's is skipped, UTF-16 is refused.
check(bom_file STDOUT "4" COMMAND ${gapfind} bom.txt)
check(stdin_bom_name STDIN_FILE "${data}/bom_name.txt" STDOUT "3"
  COMMAND ${gapfind_stdin})
check(utf16_file STATUS 2
  STDERR "gapfind: utf16.txt: UTF-16 text; save it as UTF-8${nl}"
  COMMAND ${gapfind} utf16.txt)

# Files long enough for the vector merge kernels, which make_cli_files.cmake
# writes with a gap of 3 in any order, and 0 when all values are equal.
foreach(count IN LISTS counts)
  foreach(order sorted reversed random equal)
    if(order STREQUAL "equal")
      set(gap 0)
    else()
      set(gap 3)
    endif()
    check(${order}_${count} IN "${files}" STDOUT "${gap}"
      COMMAND ${gapfind} "${order}_${count}.txt")
  endforeach()
endforeach()

# A word longer than any name the system can open.
if(WIN32)
  set(max_name_bytes 98301)
else()
  set(max_name_bytes 4095)
endif()
string(REPEAT "a" ${max_name_bytes} longest)
check(stdin_name_too_long STDIN "${longest}a" STATUS 2
  STDERR "gapfind_stdin: file name on standard input is too long${nl}"
  COMMAND ${gapfind_stdin})

# Names in any script, by argument and on standard input, and a path longer
# than the 260 characters Windows once allowed. On Windows the programs'
# manifest makes the ANSI code page UTF-8, so these names open as the UTF-8
# bytes given; a message naming one reaches a pipe as those bytes.
set(names "${files}/names")
while(scripts)
  list(POP_FRONT scripts script name)
  check(${script}_name IN "${names}" STDOUT "4" COMMAND ${gapfind} "${name}")
  check(stdin_${script}_name IN "${names}" STDIN "${name}\n" STDOUT "4"
    COMMAND ${gapfind_stdin})
endwhile()
check(missing_chinese_name IN "${names}" STATUS 2
  STDERR "gapfind: 缺失.txt: ${no_such_file}" COMMAND ${gapfind} "缺失.txt")

check(long_path IN "${files}" STDOUT "4" COMMAND ${gapfind} "${long_path}")
check(stdin_long_path IN "${files}" STDIN "${long_path}" STDOUT "4"
  COMMAND ${gapfind_stdin})

if(EXISTS /dev/full)
  check(write_error OUTPUT_FILE /dev/full STATUS 2
    STDERR "gapfind: write error: No space left on device${nl}"
    COMMAND ${gapfind} values.txt)
endif()

# Standard output closed, or its reader gone, through sh: on Linux, or under
# Wine there. A closed descriptor is a write error.
if(CMAKE_HOST_UNIX)
  check(stdout_closed STATUS 2
    STDERR "gapfind: write error: Bad file descriptor${nl}"
    COMMAND sh -c [=[exec "$@" values.txt >&-]=] sh ${gapfind})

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
  if(WIN32)
    # Windows has no SIGPIPE: the write fails, and that is a write error.
    # (Under Wine a pipe is no file that gapfind could read the values from.)
    check(stdin_closed_pipe STDOUT "exit 2\n"
      STDERR "gapfind_stdin: write error: Broken pipe${nl}"
      COMMAND sh -c "${reader_gone}" sh "${WORK}/stdin_closed_pipe" values.txt
        ${gapfind_stdin})
  else()
    # As for any Unix tool, SIGPIPE ends the program, quietly.
    check(closed_pipe STDOUT "PIPE\n"
      COMMAND sh -c "${reader_gone}" sh "${WORK}/closed_pipe" "2 1 5"
        ${gapfind} /dev/stdin)
    check(stdin_closed_pipe STDOUT "PIPE\n"
      COMMAND sh -c "${reader_gone}" sh "${WORK}/stdin_closed_pipe" values.txt
        ${gapfind_stdin})
  endif()
endif()

# The rest runs the Linux programs through sh: names no Windows file can
# have, closed and odd standard inputs, FIFOs and address-space limits. The
# host's sh cannot start the programs of a Linux cross build itself, so it
# is given, for each, a script that runs it under the emulator.
if(NOT WIN32)
  if(EMULATED)
    foreach(program gapfind gapfind_stdin)
      list(JOIN ${program} [=[' ']=] quoted)
      file(GENERATE OUTPUT "${WORK}/${program}"
        CONTENT "#!/bin/sh\nexec '${quoted}' \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
      set(${program} "${WORK}/${program}")
    endforeach()
  endif()
  include("${CMAKE_CURRENT_LIST_DIR}/cli_linux_cases.cmake")
endif()
