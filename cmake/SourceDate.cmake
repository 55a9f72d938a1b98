# gapfind_source_date(out source git): the time, in seconds since 1970,
# that the packages made from the sources in `source` are stamped with:
# SOURCE_DATE_EPOCH where it is set; else the last commit's, which
# cmake/commit-time holds in the source archive (git archive writes it
# there) and which `git` gives in a clone; else empty.
function(gapfind_source_date out source git)
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  file(STRINGS "${source}/cmake/commit-time" time LIMIT_COUNT 1)
  if(NOT time MATCHES "^[0-9]+$" AND git)
    execute_process(COMMAND "${git}" -C "${source}" log -1 --format=%ct
      OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      set(time "")
    endif()
  endif()
  if(NOT time MATCHES "^[0-9]+$")
    set(time "")
  endif()
  set(${out} "${time}" PARENT_SCOPE)
endfunction()
