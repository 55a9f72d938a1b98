# Runs the programs of a Windows cross build under Wine: sets
# CMAKE_CROSSCOMPILING_EMULATOR to a script generated into the build tree that
# gives Wine a prefix of its own there, keeps one wineserver running for it,
# keeps Wine's chatter out of the programs' output and needs no display. A
# second script, wine-stop, stops that server.

find_program(GAPFIND_WINE NAMES wine64 wine PATHS /usr/lib/wine
  DOC "Wine loader that runs the tests of a Windows cross build")
if(NOT GAPFIND_WINE)
  message(FATAL_ERROR "Wine is needed to run the tests of a Windows build "
    "(Debian: apt-get install wine64), or set CMAKE_CROSSCOMPILING_EMULATOR "
    "or GAPFIND_BUILD_TESTS=OFF")
endif()
# The server of the same Wine: next to the loader, as Debian keeps both.
get_filename_component(wine_dir "${GAPFIND_WINE}" DIRECTORY)
find_program(GAPFIND_WINESERVER NAMES wineserver HINTS "${wine_dir}"
  DOC "wineserver of the Wine that runs the tests")
if(NOT GAPFIND_WINESERVER)
  message(FATAL_ERROR "no wineserver found beside ${GAPFIND_WINE}")
endif()

set(wine_prefix "${CMAKE_BINARY_DIR}/wine")
foreach(script wine-run wine-stop)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/${script}.in"
    "${CMAKE_BINARY_DIR}/${script}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run")
set(GAPFIND_WINE_STOP "${CMAKE_BINARY_DIR}/wine-stop")
