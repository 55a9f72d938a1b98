# Writes ARCHIVE, the last commit of the git work tree SOURCE as a .tar.gz
# whose members sit in a folder named after it, and ARCHIVE.sha256 beside it,
# as `sha256sum -c` reads it. The members are rw-r--r-- or rwxr-xr-x, as
# sources usually are; git would make them group-writable.
#
# Called as cmake -DGIT=git -DSOURCE=dir -DARCHIVE=dir/NAME.tar.gz
# -P SourceArchive.cmake.

get_filename_component(name "${ARCHIVE}" NAME)
string(REGEX REPLACE "\\.tar\\.gz$" "" folder "${name}")
execute_process(
  COMMAND "${GIT}" -C "${SOURCE}" -c tar.umask=0022 archive --format=tar.gz
    "--prefix=${folder}/" --output "${ARCHIVE}" HEAD
  COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 "${ARCHIVE}" hash)
file(WRITE "${ARCHIVE}.sha256" "${hash}  ${name}\n")
