// The primitives on 4 lanes of plain C++ (see primitives.h), laid out as
// SSE4.1's: the vector code on any processor, so that what is written once
// over the primitives is tested everywhere.
#ifndef GAPFIND_SIMD_EMULATED_H
#define GAPFIND_SIMD_EMULATED_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "gap/simd/cpu_features.h"

namespace gap::detail::simd {

// Each vector is an array of four 32-bit integers, and the operations are ordinary loops and
// copies that keep no state between calls. Whole loads and stores go through the counted ones, and
// the lane-by-lane operations pass a function of the lane index to one shared loop. A merge calls
// the splits at distance 2, then 1, then the join, which relies on the lane order they leave.
struct Emulated {
  static constexpr std::size_t lanes = 4;
  using Vector = std::array<std::int32_t, lanes>;
  // An empty set, so cpu_has(needs) holds on every processor.
  static constexpr Cpu_Features needs = 0;

  static Vector load(const std::int32_t *from) {
    return load_first(from, lanes, 0);
  }

  static void store(std::int32_t *to, const Vector &v) {
    store_first(to, v, lanes);
  }

  static Vector load_first(const std::int32_t *from, std::size_t count,
                           std::int32_t fill) {
    Vector v;
    // Filling comes first, so lanes past the count keep `fill`; a count of 0 leaves all four as
    // `fill`. The count must not exceed lanes.
    v.fill(fill);
    std::copy_n(from, count, v.begin());
    return v;
  }

  static void store_first(std::int32_t *to, const Vector &v,
                          std::size_t count) {
    std::copy_n(v.begin(), count, to);
  }

  static Vector load_tail(const std::int32_t *from, std::size_t count,
                          std::int32_t fill) {
    return load_first(from, count, fill);
  }

  static void store_tail(std::int32_t *to, const Vector &before,
                         const Vector &v, std::size_t count) {
    // With count 3, before[3] goes to to[-1] and v's first three lanes to to[0..2], so the lanes -
    // count places below `to` must be writable.
    std::copy_n(before.begin() + count, lanes - count, to + count - lanes);
    std::copy_n(v.begin(), count, to);
  }

  static Vector min(const Vector &a, const Vector &b) {
    return each([&](std::size_t i) { return std::min(a[i], b[i]); });
  }

  static Vector max(const Vector &a, const Vector &b) {
    return each([&](std::size_t i) { return std::max(a[i], b[i]); });
  }

  static Vector min_unsigned(const Vector &a, const Vector &b) {
    return each([&](std::size_t i) {
      // Only the comparison is unsigned: for -1 and 5 the result is 5, as -1 compares as
      // 0xFFFFFFFF.
      return static_cast<std::uint32_t>(a[i]) < static_cast<std::uint32_t>(b[i])
                 ? a[i]
                 : b[i];
    });
  }

  // Wrapping, as the vector instructions do.
  static Vector subtract(const Vector &a, const Vector &b) {
    return each([&](std::size_t i) {
      // Signed overflow would be undefined, so the difference is taken unsigned: INT32_MIN - 1
      // gives INT32_MAX.
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(a[i]) -
                                       static_cast<std::uint32_t>(b[i]));
    });
  }

  template <unsigned mask> static Vector swap_lanes(const Vector &v) {
    // Mask 1 swaps neighbours; mask 3 reverses the vector.
    return each([&](std::size_t i) { return v[i ^ mask]; });
  }

  template <unsigned distance>
  static Vector blend_upper(const Vector &a, const Vector &b) {
    return each(
        [&](std::size_t i) { return (i & distance) != 0 ? b[i] : a[i]; });
  }

  // 2 apart: the halves; 1: the even and the odd lanes. Lane j of a then
  // holds place {0, 4, 2, 6}[j], b's the place after it.
  template <unsigned distance> static void pair_split(Vector &a, Vector &b) {
    // b's new lanes still need the old a, which the next assignment overwrites.
    const Vector first = a;
    if constexpr (distance == 2) {
      a = {first[0], first[1], b[0], b[1]};
      b = {first[2], first[3], b[2], b[3]};
    } else {
      a = {first[0], first[2], b[0], b[2]};
      b = {first[1], first[3], b[1], b[3]};
    }
  }

  template <bool descending>
  static void pair_join(const Vector &a, const Vector &b, Vector &low,
                        Vector &high) {
    // After both splits a holds places {0, 4, 2, 6} and b {1, 5, 3, 7}, so low becomes {0, 1, 2,
    // 3} and high {4, 5, 6, 7}, or {7, 6, 5, 4} descending.
    low = {a[0], b[0], a[2], b[2]};
    high = descending ? Vector{b[3], a[3], b[1], a[1]}
                      : Vector{a[1], b[1], a[3], b[3]};
  }

  template <class Lane> static Vector each(Lane &&lane) {
    Vector v;
    for (std::size_t i = 0; i != lanes; ++i) {
      v[i] = lane(i);
    }
    return v;
  }
};

} // namespace gap::detail::simd

#endif
