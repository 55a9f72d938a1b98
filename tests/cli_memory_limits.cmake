# Runs gapfind and gapfind_stdin on values.txt under address-space limits
# from too little memory to start, through too little for the read block or
# the message, to enough: every run either fails to load, answers, or says
# out of memory in one line; none ends in an uncaught exception. The limits
# are set in the program's own shell so that cmake is not limited.
#
# Called as cmake -DPROGRAMS=gapfind|gapfind_stdin -P cli_memory_limits.cmake
# in the folder of values.txt.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" programs "${PROGRAMS}")
set(outcomes "")
set(wrong "")
foreach(limit RANGE 1000 12000 50)
  foreach(path IN LISTS programs)
    get_filename_component(program "${path}" NAME)
    execute_process(
      COMMAND sh -c [=[ulimit -v "$1" && echo values.txt | exec "$2" values.txt]=]
        sh ${limit} "${path}"
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # The dynamic loader exits with 127; where its own allocation fails it
    # says no more than "out of memory", and where the initial thread's
    # thread-local storage does not fit it says so; a static program's C
    # library says the latter in its own words. Which of these a limit
    # meets moves with the C library's build, so each is a failure to load.
    # A static glibc (2.36) whose search path for libraries does not fit
    # faults in its own error path instead, before main: a fault counts as
    # one only below every limit at which the program reached main.
    if(status EQUAL 127 AND
       (err MATCHES "error while loading shared libraries" OR
        err STREQUAL "out of memory\n" OR
        err STREQUAL "cannot allocate TLS data structures for initial thread\n" OR
        err STREQUAL "Fatal glibc error: Cannot allocate TLS block\n"))
      set(outcome "cannot load")
    elseif(status EQUAL 139 AND out STREQUAL "" AND
           err STREQUAL "Segmentation fault\n" AND NOT ran_${program})
      set(outcome "cannot load")
    elseif(status EQUAL 0 AND out STREQUAL "3" AND err STREQUAL "")
      set(outcome "answer")
      set(ran_${program} ON)
    elseif(status EQUAL 2 AND out STREQUAL "" AND
           (err STREQUAL "${program}: out of memory\n" OR
            err STREQUAL "${program}: values.txt: out of memory\n"))
      set(outcome "out of memory")
      set(ran_${program} ON)
    else()
      set(outcome "wrong")
      string(APPEND wrong "  ${program} under ulimit -v ${limit}: "
        "status ${status}, stdout [${out}], stderr [${err}]\n")
    endif()
    list(APPEND outcomes "${outcome}")
  endforeach()
endforeach()
foreach(outcome "cannot load" "answer" "out of memory")
  if(NOT outcome IN_LIST outcomes)
    string(APPEND wrong "  no limit gave '${outcome}'\n")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "\n${wrong}")
endif()
