# Cross-compiles 64-bit Windows console programs on Linux with MinGW-w64
# (Debian: g++-mingw-w64-x86-64-posix).
#
# The posix thread model is the one whose libstdc++ has std::mutex and
# std::condition_variable, which GoogleTest needs; the win32 model of GCC 12
# lacks them. The programs use no threads, and their winpthread is linked
# statically with the rest of the runtime (see gapfind_runtime), so the
# choice adds no DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(mingw_target x86_64-w64-mingw32)
# C as well: GoogleTest's own project enables it.
set(CMAKE_C_COMPILER ${mingw_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_target}-g++-posix)
# Compiles the programs' version information and manifest.
set(CMAKE_RC_COMPILER ${mingw_target}-windres)

# Libraries and headers come from the target's tree only; programs (Wine, the
# shell) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
