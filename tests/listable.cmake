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
