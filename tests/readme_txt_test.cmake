# Checks the Windows zip's README.txt as Notepad shows it: no line over 80
# bytes once the version is in, nothing that holds only on Linux, and its
# list of messages the same as the forms of message the programs can write,
# with the usage line beside them.
#
# Called as cmake -DREADME=file -DVERSION=x.y.z -DLIST=list_messages
# [-DEMULATOR=a|b] -P readme_txt_test.cmake. LIST prints each form of line
# the programs write to standard error, the usage line first.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(PROJECT_VERSION "${VERSION}")
file(READ "${README}" readme)
string(CONFIGURE "${readme}" readme @ONLY)
set(failures "")

include(${CMAKE_CURRENT_LIST_DIR}/listable.cmake)
listable(readme_lines "${readme}")
string(REPLACE "\n" ";" readme_lines "${readme_lines}")

foreach(line IN LISTS readme_lines)
  string(LENGTH "${line}" length)
  if(length GREATER 80)
    string(APPEND failures "line of ${length} bytes: ${line}\n")
  endif()
endforeach()

# Words of a Linux user's setting, which a Windows user has no use for.
set(linux_words Linux POSIX bash /dev/ /usr/ SIGPIPE apt-get "\\$'" "\\.sh\\b")
foreach(word IN LISTS linux_words)
  if(readme MATCHES "${word}")
    string(APPEND failures "speaks of ${CMAKE_MATCH_0}\n")
  endif()
endforeach()

# The listed messages: each line "  program: reason" after the paragraph
# that starts "Every message", up to the next line that is not indented,
# with PROGRAM for the program's name, as the forms have it.
set(listed "")
set(in_list OFF)
foreach(line IN LISTS readme_lines)
  if(line MATCHES "^Every message")
    set(in_list ON)
  elseif(in_list AND line MATCHES "^  gapfind(_stdin)?: (.*)$")
    list(APPEND listed "PROGRAM: ${CMAKE_MATCH_2}")
  elseif(listed AND line MATCHES "^[^ ]")
    break()
  endif()
endforeach()

compare_forms(listed failures usage)
string(FIND "${readme}" "\"${usage}\"" at)
if(at EQUAL -1)
  string(APPEND failures "has no usage line \"${usage}\"\n")
endif()

if(failures)
  message(FATAL_ERROR "${README}:\n${failures}")
endif()
