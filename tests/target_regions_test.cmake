# Fails unless every system header that a file with a target region opens
# is opened before the region: an inline library function compiled inside
# it, for the region's instructions, could be the copy the linker keeps for
# the whole program. Preprocesses each file; a line marker that enters a
# system header after the pragma that opens the region is one opened
# inside it.
#
#   cmake -DCOMPILER=c++ "-DINCLUDES=dir|..." "-DSOURCES=file|..."
#         -P target_regions_test.cmake
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" sources "${SOURCES}")
set(include_flags "")
foreach(dir IN LISTS includes)
  list(APPEND include_flags "-I${dir}")
endforeach()
foreach(source IN LISTS sources)
  execute_process(
    COMMAND "${COMPILER}" -std=c++20 -E ${include_flags} "${source}"
    OUTPUT_VARIABLE preprocessed ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${source}: cannot preprocess:\n${errors}")
  endif()
  # The line markers, which say which file the lines after them come from
  # (flag 1: a file entered; flag 3: a system header), and the pragmas that
  # open a region, in order. System headers open regions of their own.
  string(REGEX MATCHALL
    "\n(# [0-9]+ \"[^\"]*\"[^\n]*|#pragma (GCC push_options|clang attribute push))"
    lines "${preprocessed}")
  set(file "")
  set(in_region FALSE)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^# [0-9]+ \"([^\"]*)\"( [0-9 ]*)?$")
      set(file "${CMAKE_MATCH_1}")
      if(in_region AND CMAKE_MATCH_2 MATCHES "^ 1 3")
        message(FATAL_ERROR
          "${source}: ${file} is first opened inside the target region")
      endif()
    elseif(file STREQUAL source)
      set(in_region TRUE)
    endif()
  endforeach()
  if(NOT in_region)
    message(FATAL_ERROR "${source}: no target region opens")
  endif()
endforeach()
