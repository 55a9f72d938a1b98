// The networks inside vectors, written once over a target's primitives
// (gap/simd/primitives.h): a bitonic sort of one vector, a sort of each group
// of its lanes, and the sort of two vectors together that ends a merge of
// them. Lane_Network<S> is the operations the block sort and the large merge
// run on. A kernel includes this file inside its target region, as it does
// large_merge.h, for the same reason.
#ifndef GAPFIND_SORT_LANE_NETWORK_H
#define GAPFIND_SORT_LANE_NETWORK_H

#include <cstddef>

#include "gap/base.h"
#include "gap/simd/primitives.h"

namespace gap::detail {

// What the kernels read past a run's end: a run reads as if it continued with
// this value forever. As the largest value, the lanes it fills go last and are
// never written; where the runs hold it too, the values written are the same
// whichever copy goes first.
inline constexpr Value network_padding = INT32_MAX;

namespace network {

template <simd::Primitives S> struct Lane_Network : S {
  using Vector = typename S::Vector;
  using S::lanes;

  // The loads of the networks fill the lanes past a count with padding.
  static Vector load_first(const Value *from, std::size_t count) {
    return S::load_first(from, count, network_padding);
  }

  static Vector load_tail(const Value *from, std::size_t count) {
    return S::load_tail(from, count, network_padding);
  }

  static Vector reverse(Vector v) {
    return S::template swap_lanes<lanes - 1>(v);
  }

  // Compare-exchanges each lane with the lane `other` brings to it, lanes
  // `distance` apart, the maximum to the lane with that bit set.
  template <unsigned distance> static Vector exchange(Vector v, Vector other) {
    return S::template blend_upper<distance>(S::min(v, other),
                                             S::max(v, other));
  }

  // Compare-exchange at `distance`, then at each half of it down to 1: each
  // bitonic group of 2 * distance lanes ascending.
  template <unsigned distance> static Vector sort_bitonic_groups(Vector v) {
    v = exchange<distance>(v, S::template swap_lanes<distance>(v));
    if constexpr (distance > 1) {
      v = sort_bitonic_groups<distance / 2>(v);
    }
    return v;
  }

  // Sorts a bitonic vector (it rises, then falls) ascending.
  static Vector sort_bitonic(Vector v) {
    return sort_bitonic_groups<lanes / 2>(v);
  }

  // A bitonic sort of each group of `group` lanes (a power of two, 2 up to
  // lanes): sorted pairs, then fours, up to the group, each merge comparing
  // lane i with its mirror in the group, then halving.
  template <std::size_t group> static Vector sort_lanes(Vector v) {
    static_assert(group >= 2 && group <= lanes && (group & (group - 1)) == 0);
    if constexpr (group > 2) {
      v = sort_lanes<group / 2>(v);
    }
    constexpr auto half = static_cast<unsigned>(group / 2);
    v = exchange<half>(v, S::template swap_lanes<2 * half - 1>(v));
    if constexpr (half > 1) {
      v = sort_bitonic_groups<half / 2>(v);
    }
    return v;
  }

  // Takes two bitonic vectors, every value of `low` at most every value of
  // `high`, and sorts low ascending and high the way asked: the two halves of
  // one merge, sorted together so that each compare-exchange level pairs the
  // lanes of two vectors and needs no blend.
  template <bool descending>
  static void sort_bitonic_pair(Vector &low, Vector &high) {
    Vector a = low;
    Vector b = high;
    split_and_exchange<lanes / 2>(a, b);
    S::template pair_join<descending>(a, b, low, high);
  }

  template <unsigned distance>
  static void split_and_exchange(Vector &a, Vector &b) {
    S::template pair_split<distance>(a, b);
    const Vector lower = S::min(a, b);
    b = S::max(a, b);
    a = lower;
    if constexpr (distance > 1) {
      split_and_exchange<distance / 2>(a, b);
    }
  }
};

} // namespace network
} // namespace gap::detail

#endif
