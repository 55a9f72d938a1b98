# Sets gapfind_version to the version that project() in the CMakeLists.txt
# of the folder `source` sets, for scripts run with cmake -P, which have no
# project: that line is the one place the version is set.
file(STRINGS "${source}/CMakeLists.txt" project
  REGEX "^project\\(gapfind VERSION " LIMIT_COUNT 1)
if(NOT project MATCHES "VERSION ([0-9]+\\.[0-9]+\\.[0-9]+)")
  message(FATAL_ERROR "CMakeLists.txt's project() names no version X.Y.Z")
endif()
set(gapfind_version "${CMAKE_MATCH_1}")
