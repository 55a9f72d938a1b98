# Run by `cmake --install` before it installs a file (install(SCRIPT) in
# cmake/Install.cmake, which sets gapfind_leaf_folders, the deepest folders
# of the install, relative to the prefix, and gapfind_build_dir): adds each
# of those folders, and each folder above it, up to the prefix and beyond,
# that does not exist yet to install_folders.txt in the build folder
# (install_folders_COMPONENT.txt for an install of one component, as cmake
# names its install_manifest).
#
# Those are the folders this install makes, deepest first, so that
#   xargs -d '\n' rmdir --ignore-fail-on-non-empty < install_folders.txt
# removes them once the files of install_manifest.txt are gone, and no
# folder that was there before the install. The folders of earlier installs
# that are still listed stay listed. A staged install (DESTDIR, or cpack's
# into its own folder) is no one's install and lists nothing.

if(NOT "$ENV{DESTDIR}" STREQUAL "" OR
    CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
  return()
endif()
if(CMAKE_INSTALL_COMPONENT)
  set(list_file "${gapfind_build_dir}/install_folders_${CMAKE_INSTALL_COMPONENT}.txt")
else()
  set(list_file "${gapfind_build_dir}/install_folders.txt")
endif()
set(folders "")
if(EXISTS "${list_file}")
  file(STRINGS "${list_file}" folders)
endif()
foreach(leaf IN LISTS gapfind_leaf_folders)
  set(folder "${CMAKE_INSTALL_PREFIX}/${leaf}")
  cmake_path(NORMAL_PATH folder)
  while(NOT IS_DIRECTORY "${folder}")
    list(APPEND folders "${folder}")
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first: a folder's path is longer than the one that holds it.
set(keyed "")
foreach(folder IN LISTS folders)
  string(LENGTH "${folder}" length)
  math(EXPR key "100000 - ${length}")
  list(APPEND keyed "${key} ${folder}")
endforeach()
list(SORT keyed COMPARE NATURAL)
list(TRANSFORM keyed REPLACE "^[0-9]+ " "")
list(JOIN keyed "\n" text)
if(text)
  string(APPEND text "\n")
endif()
file(WRITE "${list_file}" "${text}")
