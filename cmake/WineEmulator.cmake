# Runs the programs of a Windows cross build under Wine: sets
# CMAKE_CROSSCOMPILING_EMULATOR to a script generated into the build tree that
# gives Wine a prefix of its own there, keeps its chatter out of the programs'
# output and needs no display.

find_program(GAPFIND_WINE NAMES wine64 wine PATHS /usr/lib/wine
  DOC "Wine loader that runs the tests of a Windows cross build")
if(NOT GAPFIND_WINE)
  message(FATAL_ERROR "Wine is needed to run the tests of a Windows build "
    "(Debian: apt-get install wine64), or set CMAKE_CROSSCOMPILING_EMULATOR "
    "or GAPFIND_BUILD_TESTS=OFF")
endif()

set(wine_prefix "${CMAKE_BINARY_DIR}/wine")
configure_file("${CMAKE_CURRENT_LIST_DIR}/wine-run.in"
  "${CMAKE_BINARY_DIR}/wine-run" @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run")
