# Writes the plain-text README of the Windows package: chosen sections of
# README.md, with CRLF line ends, so that Notepad on any Windows shows it
# right. What it says stays README.md's own text; only the markup goes:
# headings are underlined, code blocks indented, code in running text quoted
# with double quotes (code in a table cell is left bare), and each table row
# becomes its first cell with the others on an indented line below (the
# header row is left out); a link to a part of README.md is its text alone,
# any other link its text with the address in brackets after it. Code is
# read as Markdown reads it: a run of backquotes opens it and the next run of
# as many closes it, so ``a`b`` is the code a`b.
#
# Called as cmake -DSOURCE=README.md -DOUTPUT=README.txt -DVERSION=x.y.z
# "-DSECTIONS=Title|Title..." ["-DLEAVE_OUT=Title|Title..."]
# -P ReadmeText.cmake: README.md's title with the version, then the sections
# with those titles, in that order, each up to the next heading of its level
# or above, without their subsections titled as in LEAVE_OUT. A title not
# found fails. The text before the first section, which shows a Unix shell,
# is left out.
#
# Lines are handled without CMake lists, which would split them at each
# semicolon and bracket.

cmake_minimum_required(VERSION 3.20)

set(width 78)
set(indent "    ")

# Appends `text`, wrapped at `width` after the indentation `lead`, to `out`.
function(append_wrapped out lead text)
  set(result "${${out}}")
  string(LENGTH "${lead}" lead_length)
  math(EXPR room "${width} - ${lead_length}")
  string(LENGTH "${text}" length)
  while(length GREATER room)
    string(SUBSTRING "${text}" 0 ${room} head)
    string(FIND "${head}" " " cut REVERSE)
    if(cut LESS 1)
      break()
    endif()
    string(SUBSTRING "${text}" 0 ${cut} head)
    math(EXPR cut "${cut} + 1")
    string(SUBSTRING "${text}" ${cut} -1 text)
    string(APPEND result "${lead}${head}\n")
    string(LENGTH "${text}" length)
  endwhile()
  string(APPEND result "${lead}${text}\n")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Sets `out` to `text` with each code span's backquotes replaced: by
# `quote` on each side of its code (none around code that holds `quote`
# itself), one space just inside both of them dropped as Markdown drops it.
function(render_code out text quote)
  set(result "")
  while(text MATCHES "^([^`]*)(`+)(.*)$")
    string(APPEND result "${CMAKE_MATCH_1}")
    set(ticks "${CMAKE_MATCH_2}")
    set(text "${CMAKE_MATCH_3}")
    string(FIND "${text}" "${ticks}" end)
    if(end LESS 0)
      string(APPEND result "${ticks}")
      continue()
    endif()
    string(SUBSTRING "${text}" 0 ${end} code)
    string(LENGTH "${ticks}" length)
    math(EXPR end "${end} + ${length}")
    string(SUBSTRING "${text}" ${end} -1 text)
    if(code MATCHES "^ (.*[^ ].*) $")
      set(code "${CMAKE_MATCH_1}")
    endif()
    if(quote STREQUAL "" OR code MATCHES "${quote}")
      string(APPEND result "${code}")
    else()
      string(APPEND result "${quote}${code}${quote}")
    endif()
  endwhile()
  set(${out} "${result}${text}" PARENT_SCOPE)
endfunction()

# Appends the heading `title` underlined with `rule` to `out`.
function(append_heading out title rule)
  string(LENGTH "${title}" length)
  string(REPEAT "${rule}" ${length} line)
  set(${out} "${${out}}${title}\n${line}\n" PARENT_SCOPE)
endfunction()

file(READ "${SOURCE}" rest)
string(REPLACE "\r\n" "\n" rest "${rest}")
string(REPLACE "|" ";" titles "${SECTIONS}")
string(REPLACE "|" ";" left_out "${LEAVE_OUT}")

# The section being copied: a title of SECTIONS, or empty; its heading
# level; whether a code block or a table is open.
set(current "")
set(current_level 6)
set(in_code FALSE)
set(in_table FALSE)
# The level of the subsection being left out; 0 when none is.
set(leaving_out 0)
set(text_title "")
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  if(end LESS 0)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
  endif()

  if(line MATCHES "^```")
    if(in_code)
      set(in_code FALSE)
    else()
      set(in_code TRUE)
    endif()
    continue()
  endif()
  if(NOT in_code AND line MATCHES "^(#+) (.+)$")
    string(LENGTH "${CMAKE_MATCH_1}" level)
    set(title "${CMAKE_MATCH_2}")
    if(text_title STREQUAL "")
      append_heading(text_title "${title} ${VERSION}" "=")
      continue()
    endif()
    if(current AND level LESS_EQUAL current_level)
      set(current "")
    endif()
    if(leaving_out GREATER 0 AND level LESS_EQUAL leaving_out)
      set(leaving_out 0)
    endif()
    if(current AND leaving_out EQUAL 0)
      list(FIND left_out "${title}" found)
      if(found GREATER_EQUAL 0)
        set(leaving_out ${level})
      endif()
    endif()
    if(leaving_out GREATER 0)
      continue()
    endif()
    if(NOT current)
      list(FIND titles "${title}" found)
      if(found GREATER_EQUAL 0)
        set(current "${title}")
        set(current_level ${level})
        set(text_${title} "")
        append_heading(text_${title} "${title}" "=")
      endif()
    else()
      append_heading(text_${current} "${title}" "-")
    endif()
    continue()
  endif()
  if(NOT current OR leaving_out GREATER 0)
    continue()
  endif()

  if(in_code)
    if(line STREQUAL "")
      string(APPEND text_${current} "\n")
    else()
      string(APPEND text_${current} "${indent}${line}\n")
    endif()
    continue()
  endif()
  if(line MATCHES "^\\|")
    render_code(line "${line}" "")
    # The first row is the header, the second the rule under it.
    if(NOT in_table)
      set(in_table TRUE)
    elseif(NOT line MATCHES "^[-| :]+$"
        AND line MATCHES "^\\| *([^|]*[^| ]) *\\| *(.*[^| ]) *\\|$")
      set(rest_of_row "${CMAKE_MATCH_2}")
      append_wrapped(text_${current} "  " "${CMAKE_MATCH_1}")
      string(REGEX REPLACE " *\\| *" "; " rest_of_row "${rest_of_row}")
      append_wrapped(text_${current} "${indent}  " "${rest_of_row}")
    endif()
    continue()
  endif()
  set(in_table FALSE)
  render_code(line "${line}" "\"")
  string(REGEX REPLACE "\\[([^]]*)\\]\\(#[^)]*\\)" "\\1" line "${line}")
  string(REGEX REPLACE "\\[([^]]*)\\]\\(([^)]*)\\)" "\\1 (\\2)" line "${line}")
  string(APPEND text_${current} "${line}\n")
endwhile()

set(text "${text_title}\n")
foreach(title IN LISTS titles)
  if(NOT DEFINED "text_${title}")
    message(FATAL_ERROR "${SOURCE} has no section '${title}'")
  endif()
  string(APPEND text "${text_${title}}\n")
endforeach()
# One blank line between blocks, none at the end.
string(REGEX REPLACE "\n\n\n+" "\n\n" text "${text}")
string(REGEX REPLACE "\n+$" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
