#include "gap/minimum_gap.h"

#include <algorithm>
#include <span>

namespace gap::detail {
namespace {

Gap scalar_minimum_gap(const Value *sorted, std::size_t count) {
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

} // namespace

constinit const Gap_Scan scalar_gap_scan = {"scalar", 0, &scalar_minimum_gap};

namespace {

#define GAPFIND_GAP_SCAN_ADDRESS(target) , &target##_gap_scan
using Gap_Scans =
    Built_Targets<Gap_Scan, &scalar_gap_scan GAPFIND_GAP_SCAN_TARGETS(
                                GAPFIND_GAP_SCAN_ADDRESS)>;
#undef GAPFIND_GAP_SCAN_ADDRESS

} // namespace

std::span<const Built<Gap_Scan>> built_gap_scans() {
  return Gap_Scans::built();
}

Gap minimum_gap(const Value *sorted, std::size_t count) {
  return Gap_Scans::fastest()->scan(sorted, count);
}

} // namespace gap::detail
