# Checks the Windows zip's README.txt as Notepad shows it: no line over 80
# bytes once the version is in, nothing that holds only on Linux, and its
# list of messages the same as the messages the programs can write, in both
# directions, with the usage line beside them.
#
# Called as cmake -DREADME=file -DVERSION=x.y.z -DSOURCES=a|b... -P
# readme_txt_test.cmake. SOURCES are the C++ files that hold the messages'
# text: the words of a message are the string literals, free of quotes and
# escapes, of a `return` or a `complain` call, a switch's `default` left out.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" SOURCES "${SOURCES}")
set(PROJECT_VERSION "${VERSION}")
file(READ "${README}" readme)
string(CONFIGURE "${readme}" readme @ONLY)
set(failures "")

# listable(var text): text with each byte that a list would take as syntax
# (backslash, brackets, semicolon) changed to one that it would not.
function(listable var text)
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE ";" "," text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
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
# that starts "Every message", up to the next line that is not indented.
set(listed "")
set(in_list OFF)
foreach(line IN LISTS readme_lines)
  if(line MATCHES "^Every message")
    set(in_list ON)
  elseif(in_list AND line MATCHES "^  gapfind(_stdin)?: (FILE:(LINE: )?)? ?(.*)$")
    string(REGEX REPLACE "^ +" "" reason "${CMAKE_MATCH_4}")
    list(APPEND listed "${reason}")
  elseif(listed AND line MATCHES "^[^ ]")
    break()
  endif()
endforeach()
if(NOT listed)
  message(FATAL_ERROR "README.txt lists no messages after \"Every message\"")
endif()

# The programs' literal message text.
set(literals "")
set(usage "")
foreach(source IN LISTS SOURCES)
  file(READ "${source}" code)
  string(REGEX REPLACE "default:[^}]*" "" code "${code}")
  if(code MATCHES "\"(Usage: [^\"]*)\\\\n\"")
    set(usage "${CMAKE_MATCH_1}")
  endif()
  # Escapes and quote characters out of the way, so that a double quote
  # starts or ends a string literal.
  string(REPLACE "\\\\" "//" code "${code}")
  string(REPLACE "\\\"" "/Q" code "${code}")
  string(REPLACE "'\"'" "'Q'" code "${code}")
  while(code MATCHES "(return|complain\\()([^;\"]|\"[^\"]*\")*;")
    set(statement "${CMAKE_MATCH_0}")
    string(FIND "${code}" "${statement}" at)
    string(LENGTH "${statement}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${code}" ${after} -1 code)
    listable(statement "${statement}")
    string(REGEX MATCHALL "\"[^\"'/]*\"" strings "${statement}")
    foreach(string IN LISTS strings)
      string(REGEX REPLACE "^\"(.*)\"$" "\\1" string "${string}")
      if(string MATCHES "[a-z]")
        list(APPEND literals "${string}")
      endif()
    endforeach()
  endwhile()
endforeach()
if(NOT literals OR NOT usage)
  message(FATAL_ERROR "no messages or no usage line found in ${SOURCES}")
endif()

# Each listed message's fixed words are literals of the programs.
foreach(reason IN LISTS listed)
  string(REGEX REPLACE "'TEXT'|REASON|(^| )[NM]( |,|$)" ";" parts "${reason}")
  foreach(part IN LISTS parts)
    if(part STREQUAL "")
      continue()
    endif()
    set(found OFF)
    foreach(literal IN LISTS literals)
      string(FIND "${literal}" "${part}" at)
      if(at GREATER -1)
        set(found ON)
      endif()
    endforeach()
    if(NOT found)
      string(APPEND failures "listed \"${reason}\": the programs write no \"${part}\"\n")
    endif()
  endforeach()
endforeach()

# Each literal is part of a listed message.
foreach(literal IN LISTS literals)
  set(found OFF)
  foreach(reason IN LISTS listed)
    string(FIND "${reason}" "${literal}" at)
    if(at GREATER -1)
      set(found ON)
    endif()
  endforeach()
  if(NOT found)
    string(APPEND failures "the programs write \"${literal}\", which no listed message holds\n")
  endif()
endforeach()

string(FIND "${readme}" "\"${usage}\"" at)
if(at EQUAL -1)
  string(APPEND failures "no usage line \"${usage}\"\n")
endif()

if(failures)
  message(FATAL_ERROR "${README}:\n${failures}")
endif()
