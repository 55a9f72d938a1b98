# Fails unless each Windows program carries its version information, with
# the project's version, its own file name and LICENSE's copyright line and
# holders, and the manifest that names it, with the project's version, and
# makes it open any file name and long paths.
#
# Called as cmake -DWINDRES=path -DVERSION=x.y.z -DPROGRAMS=a.exe|b.exe
# -P resources_test.cmake; windres lists a program's resources as .rc text.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" programs "${PROGRAMS}")
# VERSIONINFO holds four numbers: 1.0.0 is 1, 0, 0, 0.
string(REPLACE "." ";" numbers "${VERSION}.0.0.0")
list(SUBLIST numbers 0 4 numbers)
list(JOIN numbers "." manifest_version)
list(JOIN numbers ", " numbers)
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../LICENSE" copyright
  REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9, -]+ " "" holders
  "${copyright}")
# As a regular expression: its brackets and dots escaped.
string(REGEX REPLACE "([][()+.*?^$\\|])" "\\\\\\1" copyright "${copyright}")

set(wrong "")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${WINDRES}" -J coff -O rc -i "${program}"
    OUTPUT_VARIABLE resources RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${WINDRES} -i ${program} failed: ${status}")
  endif()
  get_filename_component(file_name "${program}" NAME)
  get_filename_component(name "${program}" NAME_WE)
  string(FIND "${resources}" "RT_MANIFEST" manifest_start)
  if(manifest_start LESS 0)
    string(APPEND wrong "  ${file_name}: no manifest\n")
    set(manifest "")
  else()
    string(SUBSTRING "${resources}" ${manifest_start} -1 manifest)
  endif()
  # .rc text doubles the quotes inside a string.
  foreach(pattern IN ITEMS
      "\n1 VERSIONINFO\n"
      "\n FILEVERSION ${numbers}\n"
      "\n PRODUCTVERSION ${numbers}\n"
      "VALUE \"FileDescription\", \"[^\"]+\""
      "VALUE \"FileVersion\", \"${VERSION}\""
      "VALUE \"ProductName\", \"gapfind\""
      "VALUE \"ProductVersion\", \"${VERSION}\""
      "VALUE \"OriginalFilename\", \"${file_name}\""
      "VALUE \"CompanyName\", \"${holders}\""
      "VALUE \"LegalCopyright\", \"${copyright}\"")
    if(NOT resources MATCHES "${pattern}")
      string(APPEND wrong "  ${file_name}: no match for ${pattern}\n")
    endif()
  endforeach()
  set(identity "<assemblyIdentity type=\"\"win32\"\" name=\"\"gapfind[.]${name}\"\"")
  string(APPEND identity " version=\"\"${manifest_version}\"\"")
  string(APPEND identity " processorArchitecture=\"\"amd64\"\"/>")
  foreach(pattern IN ITEMS
      "${identity}"
      "<activeCodePage [^>]*>UTF-8</activeCodePage>"
      "<longPathAware [^>]*>true</longPathAware>"
      "<requestedExecutionLevel level=\"\"asInvoker\"\""
      "<supportedOS Id=\"\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"\"/>")
    if(NOT manifest MATCHES "${pattern}")
      string(APPEND wrong "  ${file_name}: manifest lacks ${pattern}\n")
    endif()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "resources:\n${wrong}")
endif()
