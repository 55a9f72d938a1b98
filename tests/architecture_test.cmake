# Fails unless ARCHITECTURE.md matches the code: every folder it names (a
# backquoted path ending in /) exists, every folder under gap/ and apps/ is
# named there, and every source file under gap/ and apps/ falls under a row
# of its include table and includes only what that row allows.
#
# Called as cmake -DSOURCE_DIR=dir -P architecture_test.cmake.

cmake_minimum_required(VERSION 3.20)

set(map "${SOURCE_DIR}/ARCHITECTURE.md")
file(READ "${map}" text)
set(faults "")

# The folders it names.
string(REGEX MATCHALL
  "`[A-Za-z0-9_.][A-Za-z0-9_.-]*/([A-Za-z0-9_.-]+/)*`"
  folders "${text}")
list(REMOVE_DUPLICATES folders)
foreach(quoted IN LISTS folders)
  string(REPLACE "`" "" folder "${quoted}")
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    string(APPEND faults "  names ${folder}, which is gone\n")
  endif()
endforeach()

# The folders of gap/ and apps/ it must name.
foreach(room gap apps)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/${room}/*")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${SOURCE_DIR}/${entry}")
      string(FIND "${text}" "`${entry}/`" at)
      if(at EQUAL -1)
        string(APPEND faults "  does not name ${entry}/\n")
      endif()
    endif()
  endforeach()
endforeach()

# The include table: the rows of "| `files` | `a`, `b` |" under its heading.
string(FIND "${text}" "\n## What each folder may include" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${map}: no section 'What each folder may include'")
endif()
string(SUBSTRING "${text}" ${start} -1 section)
string(SUBSTRING "${section}" 1 -1 section)
string(FIND "${section}" "\n## " end)
string(SUBSTRING "${section}" 0 ${end} section)
string(REGEX MATCHALL "\n\\| `[^\n]*" rows "${section}")
set(keys "")
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^\n\\| `([^`]+)` \\| ([^|]*) \\|$")
    message(FATAL_ERROR "${map}: include table row not understood:${row}")
  endif()
  set(key "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "`[^`]+`" allowed "${CMAKE_MATCH_2}")
  list(TRANSFORM allowed REPLACE "`" "")
  list(APPEND keys "${key}")
  set("allowed_${key}" "${allowed}")
endforeach()
if(NOT keys)
  message(FATAL_ERROR "${map}: the include table has no rows")
endif()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/gap/*.h" "${SOURCE_DIR}/gap/*.cpp" "${SOURCE_DIR}/gap/*.in"
  "${SOURCE_DIR}/apps/*.h" "${SOURCE_DIR}/apps/*.cpp")
foreach(source IN LISTS sources)
  set(rule "")
  set(rule_length 0)
  foreach(key IN LISTS keys)
    string(LENGTH "${key}" length)
    string(FIND "${source}" "${key}" at)
    if(at EQUAL 0 AND length GREATER rule_length)
      set(rule "${key}")
      set(rule_length ${length})
    endif()
  endforeach()
  if(NOT rule)
    string(APPEND faults "  ${source} falls under no row of the include table\n")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes
    REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    set(ok FALSE)
    foreach(prefix IN LISTS "allowed_${rule}")
      string(FIND "${included}" "${prefix}" at)
      if(at EQUAL 0)
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      string(APPEND faults
        "  ${source} includes ${included}, which row ${rule} does not allow\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "ARCHITECTURE.md does not match the code:\n${faults}")
endif()
