# The cases of cli_test.cmake that need Linux: names no Windows file can
# have, standard input closed or a directory, /dev/zero, FIFOs and pipes that
# stay open, and address-space limits. Included by cli_test.cmake, whose
# check() it uses, with gapfind and gapfind_stdin each one program. Each sh
# script gets gapfind as $1 and gapfind_stdin as $2, and runs in tests/data.

set(programs "${gapfind}" "${gapfind_stdin}")
set(enoent "cannot open: No such file or directory\n")
string(ASCII 27 esc)

# Names in messages: bare when plain, else quoted as a shell would read them
# back, one printable line whatever they hold.
check(name_line_feed STATUS 2 STDERR "gapfind: 'a'$'\\n''b': ${enoent}"
  COMMAND "${gapfind}" "a\nb")
# (A CMake list does not split within square brackets, so the scripts spell
# them in octal and a bracket stands last in a COMMAND.)
check(name_escape_sequence STATUS 2
  STDERR "gapfind: ''$'\\033''[31mred': ${enoent}"
  COMMAND "${gapfind}" "${esc}[31mred")
check(name_empty STATUS 2 STDERR "gapfind: '': ${enoent}"
  COMMAND sh -c [=[exec "$1" '']=] sh ${programs})
check(name_two_quotes STATUS 2 STDERR "gapfind: \"''\": ${enoent}"
  COMMAND "${gapfind}" "''")
check(name_utf8 STATUS 2 STDERR "gapfind: données.txt: ${enoent}"
  COMMAND "${gapfind}" "données.txt")
string(REPEAT "a" 300 long_name)
string(SUBSTRING "${long_name}" 0 256 cut_name)
check(name_cut STATUS 2
  STDERR "gapfind: '${cut_name}'...: cannot open: File name too long\n"
  COMMAND "${gapfind}" "${long_name}")
check(stdin_name_title STATUS 2
  STDERR "gapfind_stdin: ''$'\\033'']0;TITLE'$'\\a': ${enoent}"
  COMMAND sh -c [=[printf '\033\1350\073TITLE\007' | "$2"]=] sh ${programs})
check(stdin_name_nul STATUS 2
  STDERR "gapfind_stdin: 'ok.txt'$'\\000''junk': cannot open: Invalid argument\n"
  COMMAND sh -c [=[printf 'ok.txt\000junk' | "$2"]=] sh ${programs})

# Standard input that cannot be read is not a missing name.
check(stdin_closed STATUS 2
  STDERR "gapfind_stdin: read error: Bad file descriptor\n"
  COMMAND sh -c [=[exec "$2" <&-]=] sh ${programs})
check(stdin_directory STATUS 2
  STDERR "gapfind_stdin: read error: Is a directory\n"
  COMMAND sh -c [=[exec "$2" < .]=] sh ${programs})

# Input that never ends: NUL bytes are neither white space nor digits. The
# timeout only keeps a fault from hanging the suite.
set(too_long "gapfind_stdin: file name on standard input is too long\n")
check(stdin_dev_zero STATUS 2 STDERR "${too_long}"
  COMMAND sh -c [=[exec timeout 10 "$2" < /dev/zero]=] sh ${programs})
string(REPEAT [=[\x00]=] 40 nuls)
check(dev_zero STATUS 2
  STDERR "gapfind: /dev/zero:1: count '${nuls}'... is not an integer\n"
  COMMAND timeout 10 "${gapfind}" /dev/zero)

# A writer that keeps its end open for 4 s after the values: the answer must
# come within the 3 s timeout, so before the end of input, and each case
# ends within 4 s whatever the programs do.
set(fifo "${WORK}/values.fifo")
check(fifo STDOUT "4"
  COMMAND sh -c [=[rm -f "$3" && mkfifo "$3" || exit
(printf '2 1 5\n'
 sleep 4) > "$3" 2> /dev/null &
exec timeout 3 "$1" "$3"]=] sh ${programs} "${fifo}")
check(pipe_as_dev_stdin STDOUT "4"
  COMMAND sh -c [=[(printf '2 1 5\n'
 sleep 4) | timeout 3 "$1" /dev/stdin]=] sh ${programs})

# Address-space limits, set in the program's own shell so that cmake is not
# limited. AddressSanitizer reserves terabytes of shadow memory at start, and
# an emulator's own code buffer alone is larger than the limits: there these
# cases are disabled.
set(no_limits OFF)
if(GAPFIND_SANITIZE OR EMULATED)
  set(no_limits ON)
endif()

# 100 MB of word costs no memory: reading stops past the longest name.
check(stdin_huge_word DISABLED ${no_limits} STATUS 2 STDERR "${too_long}"
  COMMAND sh -c [=[head -c 100000000 /dev/zero | tr '\0' a |
(ulimit -v 400000 && exec "$2")]=] sh ${programs})

# A count that no reservation can meet, over 50 MB of white space: the values
# that are there are counted, and the message says what is really wrong.
set(spaces "${WORK}/spaces.txt")
check(reservation_fails DISABLED ${no_limits} STATUS 2
  STDERR "gapfind: ${spaces}: expected 2147483647 values, found 3\n"
  COMMAND sh -c [=[{ printf 2147483647
  head -c 50000000 /dev/zero | tr '\0' ' '
  printf '1 2 3'
} > "$3" || exit
(ulimit -v 80000 && exec "$1" "$3")
status=$?
rm -f "$3"
exit $status]=] sh ${programs} "${spaces}")

# The answer written to a file under a file size limit whose signal the
# parent does not ignore: a write error, not a signal. The message comes
# through a pipe, which the limit does not bound.
set(answer "${WORK}/answer.txt")
check(answer_file_size_limit DISABLED ${no_limits} STATUS 2
  STDERR "gapfind: write error: File too large\n"
  COMMAND sh -c [=[err=$(env --default-signal=XFSZ sh -c 'ulimit -f 0 && exec "$1" values.txt 2>&1 >"$2"' - "$1" "$3")
status=$?
printf '%s\n' "$err" >&2
rm -f "$3"
exit $status]=] sh ${programs} "${answer}")

# From too little memory to start to enough, each program under a ladder of
# limits (cli_memory_limits.cmake).
add_test(NAME ${PREFIX}/memory_limits
  COMMAND ${CMAKE_COMMAND} -DPROGRAMS=${gapfind}|${gapfind_stdin}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cli_memory_limits.cmake)
set_tests_properties(${PREFIX}/memory_limits PROPERTIES
  WORKING_DIRECTORY "${data}" LABELS cli DISABLED ${no_limits})
