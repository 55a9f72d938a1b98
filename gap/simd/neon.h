// NEON's (Advanced SIMD's) primitives on 4 lanes of 32 bits (see
// primitives.h). NEON is the baseline of every ARMv8-A processor, so no
// target region is needed.
#ifndef GAPFIND_SIMD_NEON_H
#define GAPFIND_SIMD_NEON_H

#include <cstddef>
#include <cstdint>

#include <arm_neon.h>

#include "gap/simd/cpu_features.h"
#include "gap/simd/primitives.h"

namespace gap::detail::simd {

struct Neon {
  using Vector = int32x4_t;
  static constexpr std::size_t lanes = 4;
  static constexpr Cpu_Features needs = cpu::neon;

  static Vector load(const std::int32_t *from) { return vld1q_s32(from); }
  static void store(std::int32_t *to, Vector v) { vst1q_s32(to, v); }

  // Lane by lane, so that no byte past the count is read: NEON has no
  // masked load.
  static Vector load_first(const std::int32_t *from, std::size_t count,
                           std::int32_t fill) {
    const int32x2_t filled = vdup_n_s32(fill);
    switch (count) {
    case 0:
      return vdupq_n_s32(fill);
    case 1:
      return vcombine_s32(vld1_lane_s32(from, filled, 0), filled);
    case 2:
      return vcombine_s32(vld1_s32(from), filled);
    case 3:
      return vcombine_s32(vld1_s32(from), vld1_lane_s32(from + 2, filled, 0));
    default:
      return vld1q_s32(from);
    }
  }

  static void store_first(std::int32_t *to, Vector v, std::size_t count) {
    switch (count) {
    case 0:
      return;
    case 1:
      vst1q_lane_s32(to, v, 0);
      return;
    case 2:
      vst1_s32(to, vget_low_s32(v));
      return;
    case 3:
      vst1_s32(to, vget_low_s32(v));
      vst1q_lane_s32(to + 2, v, 2);
      return;
    default:
      vst1q_s32(to, v);
    }
  }

  // Lanes `shift` to 3 of low, then high's first: vextq_s32.
  template <std::size_t shift>
  static Vector shift_down(Vector low, Vector high) {
    if constexpr (shift == 0) {
      return low;
    } else if constexpr (shift == lanes) {
      return high;
    } else {
      return vextq_s32(low, high, shift);
    }
  }

  // The read ends at the count; its values shift down to the first lanes and
  // `fill` comes in above them.
  static Vector load_tail(const std::int32_t *from, std::size_t count,
                          std::int32_t fill) {
    const Vector read = load(from + count - lanes);
    return with_count_of_four(count, [&](auto n) {
      return shift_down<lanes - n>(read, vdupq_n_s32(fill));
    });
  }

  static void store_tail(std::int32_t *to, Vector before, Vector v,
                         std::size_t count) {
    with_count_of_four(count, [&](auto n) {
      store(to + count - lanes, shift_down<n>(before, v));
    });
  }

  static Vector min(Vector a, Vector b) { return vminq_s32(a, b); }
  static Vector max(Vector a, Vector b) { return vmaxq_s32(a, b); }
  static Vector min_unsigned(Vector a, Vector b) {
    return vreinterpretq_s32_u32(
        vminq_u32(vreinterpretq_u32_s32(a), vreinterpretq_u32_s32(b)));
  }
  static Vector subtract(Vector a, Vector b) { return vsubq_s32(a, b); }

  template <unsigned mask> static Vector swap_lanes(Vector v) {
    if constexpr (mask == 1) {
      return vrev64q_s32(v);
    } else if constexpr (mask == 2) {
      return vextq_s32(v, v, 2);
    } else {
      const Vector pairs_swapped = vrev64q_s32(v);
      return vextq_s32(pairs_swapped, pairs_swapped, 2);
    }
  }

  // The pairs' upper lanes by a transpose; the upper half by combining
  // halves.
  template <unsigned distance> static Vector blend_upper(Vector a, Vector b) {
    if constexpr (distance == 1) {
      return vtrn1q_s32(a, vrev64q_s32(b));
    } else {
      return vcombine_s32(vget_low_s32(a), vget_high_s32(b));
    }
  }

  // 2 apart: the halves; 1: a transpose. Lane j of a then holds place
  // {0, 2, 4, 6}[j], b's the place after it.
  template <unsigned distance> static void pair_split(Vector &a, Vector &b) {
    const Vector first = a;
    if constexpr (distance == 2) {
      a = vcombine_s32(vget_low_s32(first), vget_low_s32(b));
      b = vcombine_s32(vget_high_s32(first), vget_high_s32(b));
    } else {
      a = vtrn1q_s32(first, b);
      b = vtrn2q_s32(first, b);
    }
  }

  template <bool descending>
  static void pair_join(Vector a, Vector b, Vector &low, Vector &high) {
    low = vzip1q_s32(a, b);
    if constexpr (descending) {
      const Vector falling_pairs = vzip2q_s32(b, a);
      high = vextq_s32(falling_pairs, falling_pairs, 2);
    } else {
      high = vzip2q_s32(a, b);
    }
  }
};

} // namespace gap::detail::simd

#endif
