// The minimum gap's scan written once over a target's primitives
// (gap/simd/primitives.h). A target's file includes it inside its target
// region, after every other header, as the sort's kernels do.
#ifndef GAPFIND_MINIMUM_GAP_SCAN_H
#define GAPFIND_MINIMUM_GAP_SCAN_H

#include <cstddef>

#include "gap/base.h"
#include "gap/minimum_gap.h"
#include "gap/simd/primitives.h"

namespace gap::detail::gap_scan {

// The smallest lane of v, as unsigned, in every lane: each step folds lanes
// `distance` apart.
template <simd::Primitives S, unsigned distance>
typename S::Vector smallest_lane(typename S::Vector v) {
  v = S::min_unsigned(v, S::template swap_lanes<distance>(v));
  if constexpr (distance > 1) {
    v = smallest_lane<S, distance / 2>(v);
  }
  return v;
}

// A Gap_Function. Each lane's difference of neighbours, taken modulo 2^32,
// is the gap exactly, as the values are sorted; the smallest is taken
// unsigned. The last vector of gaps ends at the last value and overlaps the
// ones before it, which leaves the minimum as it is.
template <simd::Primitives S>
Gap minimum_gap(const Value *sorted, std::size_t count) {
  constexpr std::size_t lanes = S::lanes;
  const std::size_t gaps = count - 1;
  if (gaps < lanes) {
    return scalar_gap_scan.scan(sorted, count);
  }
  auto gaps_from = [sorted](std::size_t i) {
    return S::subtract(S::load(sorted + i + 1), S::load(sorted + i));
  };
  typename S::Vector best = gaps_from(gaps - lanes);
  for (std::size_t i = 0; i + lanes <= gaps; i += lanes) {
    best = S::min_unsigned(best, gaps_from(i));
  }
  Value smallest[lanes];
  S::store(smallest, smallest_lane<S, lanes / 2>(best));
  return static_cast<Gap>(smallest[0]);
}

// The scan named `name` over S: what a target's file exports, as its
// TARGET_gap_scan (minimum_gap.h).
template <simd::Primitives S> constexpr Gap_Scan scan(const char *name) {
  return {name, S::needs, &minimum_gap<S>};
}

} // namespace gap::detail::gap_scan

#endif
