// The minimum gap of values already read.
#ifndef GAPFIND_MINIMUM_GAP_H
#define GAPFIND_MINIMUM_GAP_H

#include <cstddef>
#include <vector>

#include "gap/gap.h"

namespace gap::detail {

// The smallest difference between neighbours of sorted[0, count), count >= 2.
// Exact over the whole 32-bit range.
Gap minimum_gap(const Value *sorted, std::size_t count);

// Sorts `values` (at least 2 of them) with Merge_Sort and returns their
// minimum gap, or Fault::out_of_memory when the sort's scratch is not to be
// had. Never throws.
Outcome sort_and_find_gap(std::vector<Value> &values);

} // namespace gap::detail

#endif
