# Runs cmake/ReadmeText.cmake on a small README and checks the plain text it
# writes: the title with the version, the chosen sections alone and in the
# order asked, without the subsections left out, and each kind of markup
# turned into text.
#
# Called as cmake -DWORK=dir -P readme_text_test.cmake.

cmake_minimum_required(VERSION 3.20)

file(MAKE_DIRECTORY "${WORK}")
set(source "${WORK}/README.md")
set(output "${WORK}/README.txt")
file(WRITE "${source}" [=[
# tool

Text before the first section, left out.

## Second

Run `a.exe` or `` "b`u{41}" `` (see [First](#first), [site](https://x.example)).

```
a.exe x.txt
```

| name | shown as |
|---|---|
| `a b` | `'a b'`, `` "c`u{42}" `` |

### On Linux

Left out.

### On Windows

Kept.

## Other

Not asked for.

## First

One.
]=])
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE=${source}
  -DOUTPUT=${output} -DVERSION=9.8.7 "-DSECTIONS=First|Second"
  "-DLEAVE_OUT=On Linux" -P "${CMAKE_CURRENT_LIST_DIR}/../cmake/ReadmeText.cmake"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ReadmeText.cmake failed: ${status}")
endif()

set(expected [=[
tool 9.8.7
==========

First
=====

One.

Second
======

Run "a.exe" or "b`u{41}" (see First, site (https://x.example)).

    a.exe x.txt

  a b
      'a b', "c`u{42}"

On Windows
----------

Kept.
]=])
string(REPLACE "\n" "\r\n" expected "${expected}")
# As hex, since file(READ) as text would drop each CR.
file(READ "${output}" got HEX)
string(HEX "${expected}" want)
if(NOT got STREQUAL want)
  file(READ "${output}" text)
  message(FATAL_ERROR "README.txt:\n${text}\nexpected (with CRLF line ends):\n"
    "${expected}")
endif()
