// Merge_Sort and the minimum gap on values spilled to a temporary file.
#ifndef GAPFIND_STORE_SPILLED_SORT_H
#define GAPFIND_STORE_SPILLED_SORT_H

#include "gap/base.h"
#include "gap/sort/kernel.h"
#include "gap/store/value_store.h"

namespace gap::detail {

// Sorts the values of `store`, spilled and finished, in the file, by the
// recursion of Merge_Sort with `kernel` for the calls memory holds, and
// puts their minimum gap in `gap`: 0, or the errno of the file's failure.
// Memory holds three fixed buffers and, asked of the budget before each,
// the calls it fits whole. Never throws.
int sort_spilled(Value_Store &store, const Merge_Kernel &kernel, Gap &gap);

} // namespace gap::detail

#endif
