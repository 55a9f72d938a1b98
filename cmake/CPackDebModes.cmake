# Run by cpack after it makes a .deb (CPACK_POST_BUILD_SCRIPTS): gives each
# member of the package's ar archive the mode rw-r--r--. cpack takes the
# members' modes from the files it wrote, so from the umask; dpkg ignores
# them, but the package's bytes would differ from one umask to another.
#
# An ar archive is "!<arch>\n", then for each member a 60-byte header of
# text fields (the mode, in octal, 8 bytes at offset 40; the size, 10 bytes
# at offset 48; "`\n" at offset 58) and the member's bytes, padded to an even
# length.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(mode "${package}.mode")
  file(WRITE "${mode}" "100644  ")
  file(SIZE "${package}" size)
  set(offset 8)
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT header MATCHES "`\n$" OR NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    math(EXPR mode_offset "${offset} + 40")
    execute_process(COMMAND dd "if=${mode}" "of=${package}" bs=1
      seek=${mode_offset} conv=notrunc status=none
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${mode}")
endforeach()
