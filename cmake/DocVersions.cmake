# Gives README.md, BUILDING.md and RELEASING.md the project's version, the
# one set by project(VERSION) in CMakeLists.txt: in each release file name
# they show (gapfind-X.Y.Z..., gapfind_X.Y.Z...) and in README.md's "such as
# `X.Y.Z`". With CHECK, changes nothing and fails naming each line that
# shows another version.
#
# Run in the source folder as cmake [-DCHECK=ON] -P cmake/DocVersions.cmake
# (the source folder is this script's parent folder).

cmake_minimum_required(VERSION 3.20)
get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
include("${CMAKE_CURRENT_LIST_DIR}/ProjectVersion.cmake")
set(version "${gapfind_version}")

set(number "[0-9]+\\.[0-9]+\\.[0-9]+")
set(wrong "")
foreach(doc README.md BUILDING.md RELEASING.md)
  file(READ "${source}/${doc}" text)
  string(REGEX REPLACE "(gapfind[-_])${number}" "\\1${version}" new "${text}")
  string(REGEX REPLACE "(such as `)${number}`" "\\1${version}`" new "${new}")
  if(new STREQUAL text)
    continue()
  endif()
  if(NOT CHECK)
    file(WRITE "${source}/${doc}" "${new}")
    continue()
  endif()
  file(STRINGS "${source}/${doc}" lines)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "(gapfind[-_]|such as `)${number}" found "${line}")
    foreach(name IN LISTS found)
      if(NOT name MATCHES "${version}$")
        string(APPEND wrong "\n${doc}: ${line}")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "these lines show another version than "
    "CMakeLists.txt's ${version} (cmake -P cmake/DocVersions.cmake gives "
    "them that one):${wrong}")
endif()
