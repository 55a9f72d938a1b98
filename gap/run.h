// The run D makes, in the two pieces tests take apart: D with a budget of
// their own, and the sort and scan of values a store already holds.
#ifndef GAPFIND_RUN_H
#define GAPFIND_RUN_H

#include <string>

#include "gap/base.h"
#include "gap/store/value_store.h"

namespace gap::detail {

// D, with what the values may take in memory asked of `budget` instead of
// the system: tests make a run spill to a temporary file by it.
Outcome find_gap(const std::string &file_name, Budget_Function budget);

// D's second half: sorts the values of `values` (at least 2, every one
// read) with Merge_Sort, in memory or in the temporary file, and returns
// their minimum gap, or Fault::no_temporary_file when the scratch is not to
// be had or the file fails. Never throws.
Outcome sort_and_find_gap(Value_Store &values);

} // namespace gap::detail

#endif
