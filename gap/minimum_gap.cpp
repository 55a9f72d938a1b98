#include "gap/minimum_gap.h"

#include <algorithm>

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

} // namespace gap::detail
