# Cross-compiles 64-bit ARM Linux programs with Debian's cross compiler
# (g++-aarch64-linux-gnu) and runs them, the tests included, under qemu's
# user-mode emulator (qemu-user), which takes the target's C and C++ runtime
# from the cross compiler's tree.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(arm64_target aarch64-linux-gnu)
# C as well: GoogleTest's own project enables it.
set(CMAKE_C_COMPILER ${arm64_target}-gcc)
set(CMAKE_CXX_COMPILER ${arm64_target}-g++)

find_program(GAPFIND_QEMU_AARCH64 qemu-aarch64
  DOC "qemu user-mode emulator that runs the programs of an arm64 build")
if(NOT GAPFIND_QEMU_AARCH64)
  message(FATAL_ERROR "qemu-aarch64 is needed to run an arm64 build's tests "
    "(Debian: apt-get install qemu-user)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${GAPFIND_QEMU_AARCH64} -L /usr/${arm64_target})

# Libraries and headers come from the target's trees only (the cross
# compiler's, and Debian's multiarch folders of arm64 packages); programs
# (qemu, the shell) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${arm64_target} /)
set(CMAKE_LIBRARY_ARCHITECTURE ${arm64_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
