# Checks the manual page: its list of messages the same as the forms of
# message the programs can write, the usage line among its words, and, where
# groff is given, not one warning from groff with every warning on (troff's
# own and the man macros' style checks).
#
# Called as cmake -DPAGE=gapfind.1.in -DLIST=list_messages [-DEMULATOR=a|b]
# [-DGROFF=groff] -P man_page_test.cmake. LIST prints each form of line the
# programs write to standard error, the usage line first.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(READ "${PAGE}" page)
include(${CMAKE_CURRENT_LIST_DIR}/listable.cmake)
listable(lines "${page}")
string(REPLACE "\n" ";" lines "${lines}")
set(failures "")

# The listed messages: the tag line after each .TP of DIAGNOSTICS, its words
# in the fonts its macro alternates (.B or .I: one font; .BI, .IB, .BR, .RB,
# .IR, .RI: two, the words joined without a space), each italic word, a
# placeholder, written in capitals as the forms have it.
set(listed "")
set(in_list OFF)
set(tag OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\.SH ")
    string(COMPARE EQUAL "${line}" ".SH DIAGNOSTICS" in_list)
  elseif(in_list AND line STREQUAL ".TP")
    set(tag ON)
  elseif(tag)
    set(tag OFF)
    separate_arguments(words UNIX_COMMAND "${line}")
    list(POP_FRONT words macro)
    string(SUBSTRING "${macro}" 1 -1 fonts)
    string(LENGTH "${fonts}" font_count)
    set(text "")
    set(at 0)
    foreach(word IN LISTS words)
      math(EXPR font "${at} % ${font_count}")
      string(SUBSTRING "${fonts}" ${font} 1 font)
      if(font STREQUAL "I")
        string(TOUPPER "${word}" word)
      endif()
      if(font_count EQUAL 1 AND at GREATER 0)
        string(APPEND text " ")
      endif()
      string(APPEND text "${word}")
      math(EXPR at "${at} + 1")
    endforeach()
    list(APPEND listed "PROGRAM: ${text}")
  endif()
endforeach()

compare_forms(listed failures usage)
string(FIND "${page}" "\n.B ${usage}\n" at)
if(at EQUAL -1)
  string(APPEND failures "has no usage line \"${usage}\"\n")
endif()

if(GROFF)
  execute_process(
    COMMAND "${GROFF}" -man -rCHECKSTYLE=10 -ww -Tutf8 -z "${PAGE}"
    ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR warnings)
    string(APPEND failures "groff: status ${status}\n${warnings}")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${PAGE}:\n${failures}")
endif()
