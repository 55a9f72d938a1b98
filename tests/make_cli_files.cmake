# Writes the value files that the CLI cases of cli_test.cmake read beside
# those of tests/data: names that a checkout may not hold, and files long
# enough for the vector merge kernels.
#
# Called as cmake -DDIR=dir -DNAMES=a|b... -DCOUNTS=n|m... -P
# make_cli_files.cmake: each of NAMES (paths in DIR) holds three values, and
# each count makes a file of that many values in each order.

cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${DIR}")
string(REPLACE "|" ";" names "${NAMES}")
foreach(name IN LISTS names)
  file(WRITE "${DIR}/${name}" "3\n1 5 12\n")
endforeach()

# Files whose gaps are known without sorting: from below zero the values step
# by 7, but for one step of 3 a third of the way up, so the gap is 3 in any
# order, and 0 when all are equal (to the largest value, with which the
# kernels pad their lanes). The random order takes every 2011th value,
# wrapping round: 2011 shares no factor with the counts, so each value comes
# once.
string(REPLACE "|" ";" counts "${COUNTS}")
foreach(count IN LISTS counts)
  math(EXPR last "${count} - 1")
  math(EXPR third "${count} / 3")
  foreach(order sorted reversed random equal)
    set(text "${count}\n")
    foreach(position RANGE ${last})
      if(order STREQUAL "reversed")
        math(EXPR rank "${last} - ${position}")
      elseif(order STREQUAL "random")
        math(EXPR rank "${position} * 2011 % ${count}")
      else()
        set(rank ${position})
      endif()
      if(order STREQUAL "equal")
        set(value 2147483647)
      elseif(rank GREATER third)
        math(EXPR value "7 * (${rank} - ${third}) - 4")
      else()
        math(EXPR value "7 * (${rank} - ${third})")
      endif()
      string(APPEND text "${value}\n")
    endforeach()
    file(WRITE "${DIR}/${order}_${count}.txt" "${text}")
  endforeach()
endforeach()

