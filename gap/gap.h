// gapfind: the minimum gap between the values of a value file.
//
// A value file is text: a count N, then N integers, all separated by runs of
// white space. D reads one, sorts its values with Merge_Sort and returns the
// smallest difference between neighbours, or says exactly what is wrong with
// the file.
#ifndef GAPFIND_GAP_H
#define GAPFIND_GAP_H

#include <cstdint>
#include <string>

#include "gap/base.h"

namespace gap {

// Reads the value file named `file_name` (used unchanged as the path, read as
// text: on Windows a Ctrl-Z ends it), sorts its values and returns their
// minimum gap (Outcome, gap/base.h). The file is closed once the last value
// has been read, before sorting. Never throws.
Outcome D(std::string file_name);

// Sorts values[0, count) ascending, in place, by a top-down merge sort.
// A count below 2 returns at once. Throws std::bad_alloc when its scratch
// storage (count values) cannot be allocated.
void Merge_Sort(Value *values, std::int32_t count);

} // namespace gap

#endif
