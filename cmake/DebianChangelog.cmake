# A native Debian package's changelog.gz is read as a Debian changelog, so
# NEWS.md goes into the .deb in that form: one entry a release, each of its
# items a "*" line, signed by the maintainer on the release's day. Debian's
# tools read changelogs, and dch writes an entry only as of now: none writes
# past releases with their own days.
#
# NEWS.md's form: "## VERSION (YYYY-MM-DD)" opens a release, "- " an item,
# and a line indented by two spaces goes on with the item; other lines are
# left out.

# debian_date(out date hour): `date`, YYYY-MM-DD, at `hour` o'clock UTC in
# the RFC 2822 form a changelog's signature line wants.
function(debian_date out date hour)
  if(NOT date MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
    message(FATAL_ERROR "NEWS.md: '${date}' is not a date YYYY-MM-DD")
  endif()
  execute_process(COMMAND date --utc --rfc-email --date "${date} ${hour}:00"
    OUTPUT_VARIABLE rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${rfc_date}" PARENT_SCOPE)
endfunction()

# debian_changelog(news output package maintainer): writes NEWS.md `news` as
# the Debian changelog `output` of `package`, signed by `maintainer`. A
# changelog's entries must be signed in order, so releases of one day are
# signed an hour apart, the first at midnight.
function(debian_changelog news output package maintainer)
  file(STRINGS "${news}" lines)
  set(days "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## [^ ]+ \\(([0-9-]+)\\)$")
      list(APPEND days ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(text "")
  set(signature "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
      set(version ${CMAKE_MATCH_1})
      set(day ${CMAKE_MATCH_2})
      # The releases left in `days` after this one are older.
      list(POP_FRONT days)
      set(hour 0)
      foreach(older IN LISTS days)
        if(older STREQUAL day)
          math(EXPR hour "${hour} + 1")
        endif()
      endforeach()
      debian_date(date ${day} ${hour})
      string(APPEND text "${signature}"
        "${package} (${version}) unstable; urgency=medium\n\n")
      set(signature "\n -- ${maintainer}  ${date}\n\n")
    elseif(signature AND line MATCHES "^- (.*)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(signature AND line MATCHES "^  (.*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(NOT signature)
    message(FATAL_ERROR "${news} names no release")
  endif()
  string(REGEX REPLACE "\n+$" "\n" text "${text}${signature}")
  file(WRITE "${output}" "${text}")
endfunction()

# news_release_date(out news version): the day, YYYY-MM-DD, of the release
# `version` in NEWS.md `news`; a version NEWS.md does not name fails, so no
# release goes out without its entry.
function(news_release_date out news version)
  file(STRINGS "${news}" lines REGEX "^## ")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$"
        AND CMAKE_MATCH_1 STREQUAL version)
      set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${news} has no entry \"## ${version} (YYYY-MM-DD)\"")
endfunction()
