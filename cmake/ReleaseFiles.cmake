# Puts a release's files in build/release-files, each with its SHA-256 file
# where it has one, and SHA256SUMS beside them, the sums of them all, which
# `sha256sum -c SHA256SUMS` checks in that folder (with --ignore-missing,
# those of a folder that holds only some). The files are those of the
# project's version where their builds put them: the Debian packages in the
# source folder's parent, the source archive and the Debian source package
# in build/release, the Windows zip and the Linux archives in their presets'
# folders. Fails, leaving no folder, if one is missing or does not match its
# SHA-256 file.
#
# Run in the source folder as cmake -P cmake/ReleaseFiles.cmake (the source
# folder is this script's parent folder).

cmake_minimum_required(VERSION 3.20)
get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
include("${CMAKE_CURRENT_LIST_DIR}/ProjectVersion.cmake")
set(v "${gapfind_version}")
get_filename_component(parent "${source}" DIRECTORY)
# Each file, and whether a SHA-256 file stands beside it.
set(files
  "${parent}/gapfind_${v}_amd64.deb|sum"
  "${parent}/gapfind_${v}_arm64.deb|sum"
  "${source}/build/release/gapfind-${v}.tar.gz|sum"
  "${source}/build/release/gapfind_${v}.dsc|"
  "${source}/build/release/gapfind_${v}.tar.xz|"
  "${source}/build/windows/gapfind-${v}-win64.zip|sum"
  "${source}/build/linux-x86_64/gapfind-${v}-x86_64-linux.tar.gz|sum"
  "${source}/build/linux-aarch64/gapfind-${v}-aarch64-linux.tar.gz|sum")

set(out "${source}/build/release-files")
file(REMOVE_RECURSE "${out}")
set(sums "")
foreach(row IN LISTS files)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 file)
  list(GET row 1 has_sum)
  get_filename_component(name "${file}" NAME)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "no ${file}")
  endif()
  file(SHA256 "${file}" hash)
  if(has_sum)
    file(READ "${file}.sha256" given)
    if(NOT given STREQUAL "${hash}  ${name}\n")
      message(FATAL_ERROR "${file}.sha256 does not match ${name}")
    endif()
  endif()
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
foreach(row IN LISTS files)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 file)
  list(GET row 1 has_sum)
  file(COPY "${file}" DESTINATION "${out}")
  if(has_sum)
    file(COPY "${file}.sha256" DESTINATION "${out}")
  endif()
endforeach()
file(WRITE "${out}/SHA256SUMS" "${sums}")
