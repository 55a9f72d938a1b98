// The minimum gap of values already read.
#ifndef GAPFIND_MINIMUM_GAP_H
#define GAPFIND_MINIMUM_GAP_H

#include <cstddef>

#include "gap/base.h"

namespace gap::detail {

// The smallest difference between neighbours of sorted[0, count), count >= 2.
// Exact over the whole 32-bit range.
Gap minimum_gap(const Value *sorted, std::size_t count);

} // namespace gap::detail

#endif
