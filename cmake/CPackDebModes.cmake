# Run by cpack after it makes a .deb (CPACK_POST_BUILD_SCRIPTS): cpack gives
# the members of the package's ar archive the modes of the files it wrote, so
# the umask's; dpkg ignores them, but the package's bytes would differ from
# one umask to another. Debian's strip-nondeterminism, which debhelper runs
# on what it builds, writes each member's header anew: mode rw-r--r--,
# root's ids and the time SOURCE_DATE_EPOCH (0 without it). Its ar
# normalizer is one to ask for, and a .deb's name does not say ar.

find_program(GAPFIND_STRIP_NONDETERMINISM strip-nondeterminism)
if(NOT GAPFIND_STRIP_NONDETERMINISM)
  message(FATAL_ERROR "making a .deb needs strip-nondeterminism "
    "(apt-get install strip-nondeterminism)")
endif()
set(time "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(time --timestamp "$ENV{SOURCE_DATE_EPOCH}")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND "${GAPFIND_STRIP_NONDETERMINISM}"
      --normalizers=+ar --type ar ${time} "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
