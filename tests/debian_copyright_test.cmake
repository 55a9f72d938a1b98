# Fails unless debian/copyright, in Debian's machine-readable format, holds
# LICENSE as it stands: its holders and year from the copyright line, and
# its text from the permission notice on, each line indented by one space
# and a blank line written " .".
#
# Called as cmake -DLICENSE=file -DCOPYRIGHT=file -P debian_copyright_test.cmake.

cmake_minimum_required(VERSION 3.20)

file(READ "${LICENSE}" license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "${LICENSE} has no line \"Copyright (c) YEAR HOLDERS\"")
endif()
set(holders "${CMAKE_MATCH_1}")
string(FIND "${license}" "Permission is hereby granted" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${LICENSE} has no permission notice")
endif()
string(SUBSTRING "${license}" ${start} -1 text)
string(REGEX REPLACE "\n+$" "" text "${text}")
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text " ${text}")

file(READ "${COPYRIGHT}" copyright)
set(expected "Files: *\nCopyright: ${holders}\nLicense: Expat\n${text}\n")
string(FIND "${copyright}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${COPYRIGHT} does not end with LICENSE's holders "
    "and text:\n${expected}")
endif()
