# listable(var text): text with each byte that a list would take as syntax
# (backslash, brackets, semicolon) changed to one that it would not, for the
# checks that hold a text's lines as a list.
function(listable var text)
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE ";" "," text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# compare_forms(listed failures usage): appends to the variable `failures`
# each form the list `listed` ("PROGRAM: ..." lines) holds that the
# programs never write, and each they write that it lacks; sets `usage` to
# the usage line. The forms are what ${LIST} prints, run by ${emulator}.
function(compare_forms listed_var failures_var usage_var)
  execute_process(COMMAND ${emulator} "${LIST}" OUTPUT_VARIABLE forms
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${LIST} failed: ${status}")
  endif()
  string(REPLACE "\r" "" forms "${forms}")
  listable(forms "${forms}")
  string(REGEX REPLACE "\n$" "" forms "${forms}")
  string(REPLACE "\n" ";" forms "${forms}")
  list(POP_FRONT forms usage_line)
  set(found "${${failures_var}}")
  foreach(form IN LISTS ${listed_var})
    if(NOT form IN_LIST forms)
      string(APPEND found "lists \"${form}\", which the programs never write\n")
    endif()
  endforeach()
  foreach(form IN LISTS forms)
    if(NOT form IN_LIST ${listed_var})
      string(APPEND found "does not list \"${form}\"\n")
    endif()
  endforeach()
  set(${failures_var} "${found}" PARENT_SCOPE)
  set(${usage_var} "${usage_line}" PARENT_SCOPE)
endfunction()
