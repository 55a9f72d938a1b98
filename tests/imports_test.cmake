# Fails when a Windows program imports a DLL that is not part of Windows, such
# as the MinGW C++ runtime: such a program would not start on its own.
#
# Called as cmake -DOBJDUMP=path -DPROGRAMS=a.exe|b.exe -P imports_test.cmake.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" programs "${PROGRAMS}")
set(system_dll "^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\\.dll$")
set(foreign "")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${OBJDUMP}" -p "${program}"
    OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${program} failed: ${status}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  if(NOT imports)
    message(FATAL_ERROR "no imports found in ${program}")
  endif()
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll MATCHES "${system_dll}")
      string(APPEND foreign "  ${program}: ${dll}\n")
    endif()
  endforeach()
endforeach()
if(foreign)
  message(FATAL_ERROR "DLLs that Windows does not provide:\n${foreign}")
endif()
