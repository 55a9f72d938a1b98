#include "gap/minimum_gap.h"

#include <algorithm>
#include <new>

namespace gap::detail {

Gap minimum_gap(const Value *sorted, std::size_t count) {
  // In sorted order each difference is the larger minus the smaller, between
  // 0 and 2^32 - 1, so unsigned 32-bit arithmetic gives it exactly.
  auto gap_at = [sorted](std::size_t i) {
    return static_cast<Gap>(static_cast<Gap>(sorted[i + 1]) -
                            static_cast<Gap>(sorted[i]));
  };
  Gap best = gap_at(0);
  for (std::size_t i = 1; i + 1 < count; ++i) {
    best = std::min(best, gap_at(i));
  }
  return best;
}

Outcome sort_and_find_gap(std::vector<Value> &values) {
  Outcome outcome;
  try {
    Merge_Sort(values.data(), static_cast<std::int32_t>(values.size()));
  } catch (const std::bad_alloc &) {
    outcome.error.fault = Fault::out_of_memory;
    outcome.error.expected = static_cast<std::int64_t>(values.size());
    return outcome;
  }
  outcome.gap = minimum_gap(values.data(), values.size());
  return outcome;
}

} // namespace gap::detail
