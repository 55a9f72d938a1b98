# Fails unless the release's version is one in all the release notes that
# name it: the project's, the top entry of NEWS.md ("## VERSION
# (YYYY-MM-DD)"), of the Windows zip's NEWS.txt ("VERSION (YYYY-MM-DD)")
# and of debian/changelog ("gapfind (VERSION) ..."), whose dates also have
# to be NEWS.md's.
#
# Called as cmake -DVERSION=version -DNEWS=file -DWINDOWS_NEWS=file
# -DCHANGELOG=file -P version_test.cmake.

cmake_minimum_required(VERSION 3.20)

file(STRINGS "${NEWS}" news REGEX "^## " LIMIT_COUNT 1)
if(NOT news MATCHES "^## ([^ ]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
  message(FATAL_ERROR "NEWS.md's top heading [${news}] is not "
    "\"## VERSION (YYYY-MM-DD)\"")
endif()
set(news_version "${CMAKE_MATCH_1}")
set(news_day "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")

file(STRINGS "${WINDOWS_NEWS}" windows_news REGEX "^[0-9]" LIMIT_COUNT 1)
if(NOT windows_news MATCHES "^([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
  message(FATAL_ERROR "NEWS.txt's top entry [${windows_news}] is not "
    "\"VERSION (YYYY-MM-DD)\"")
endif()
set(windows_version "${CMAKE_MATCH_1}")
set(windows_day "${CMAKE_MATCH_2}")

file(STRINGS "${CHANGELOG}" entry REGEX "^[^ ]" LIMIT_COUNT 1)
file(STRINGS "${CHANGELOG}" signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT entry MATCHES "^[^ ]+ \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog's top line [${entry}] names no version")
endif()
set(debian_version "${CMAKE_MATCH_1}")
# The signature's date, RFC 2822: "Day, DD Mon YYYY HH:MM:SS +ZZZZ".
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT signature MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "debian/changelog's top signature [${signature}] has no date")
endif()
list(FIND months "${CMAKE_MATCH_2}" month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
set(day "${CMAKE_MATCH_1}")
string(LENGTH "${day}" length)
if(length EQUAL 1)
  set(day "0${day}")
endif()
if(month LESS 10)
  set(month "0${month}")
endif()
set(debian_day "${CMAKE_MATCH_3}-${month}-${day}")

if(NOT VERSION STREQUAL news_version OR NOT VERSION STREQUAL debian_version
    OR NOT VERSION STREQUAL windows_version)
  message(FATAL_ERROR "the project's version is ${VERSION}, NEWS.md's "
    "${news_version}, NEWS.txt's ${windows_version}, debian/changelog's "
    "${debian_version}")
endif()
if(NOT news_day STREQUAL debian_day OR NOT news_day STREQUAL windows_day)
  message(FATAL_ERROR "NEWS.md dates ${VERSION} ${news_day}, NEWS.txt "
    "${windows_day}, debian/changelog ${debian_day}")
endif()
