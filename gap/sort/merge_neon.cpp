// Merge_Sort's merge on 4 lanes of NEON (Advanced SIMD), which every ARMv8-A
// processor has: the x86-64 kernels' bitonic network on 128-bit vectors. NEON
// is the baseline, so no target region is needed.
#include <concepts>
#include <cstddef>

#include <arm_neon.h>

#include "gap/base.h"
#include "gap/platform/cpu_features.h"
#include "gap/sort/kernel.h"
#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {

struct Neon_Ops {
  using Vector = int32x4_t;
  static constexpr std::size_t lanes = 4;
  static constexpr Cpu_Features needs = 0;

  static Vector load(const Value *from) { return vld1q_s32(from); }
  static void store(Value *to, Vector v) { vst1q_s32(to, v); }

  // Lane by lane, so that no byte past the count is read: NEON has no
  // masked load.
  static Vector load_first(const Value *from, std::size_t count) {
    const int32x2_t padding = vdup_n_s32(network_padding);
    switch (count) {
    case 0:
      return vdupq_n_s32(network_padding);
    case 1:
      return vcombine_s32(vld1_lane_s32(from, padding, 0), padding);
    case 2:
      return vcombine_s32(vld1_s32(from), padding);
    case 3:
      return vcombine_s32(vld1_s32(from), vld1_lane_s32(from + 2, padding, 0));
    default:
      return vld1q_s32(from);
    }
  }

  static void store_first(Value *to, Vector v, std::size_t count) {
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

  // The read ends at the count; vextq_s32 shifts its values down to the
  // first lanes and brings padding in above them.
  static Vector load_tail(const Value *from, std::size_t count) {
    const Vector read = load(from + count - lanes);
    const Vector padding = vdupq_n_s32(network_padding);
    switch (count) {
    case 1:
      return vextq_s32(read, padding, 3);
    case 2:
      return vextq_s32(read, padding, 2);
    case 3:
      return vextq_s32(read, padding, 1);
    default:
      return read;
    }
  }

  static void store_tail(Value *to, Vector before, Vector v,
                         std::size_t count) {
    Value *const end = to + count - lanes;
    switch (count) {
    case 1:
      store(end, vextq_s32(before, v, 1));
      return;
    case 2:
      store(end, vextq_s32(before, v, 2));
      return;
    case 3:
      store(end, vextq_s32(before, v, 3));
      return;
    default:
      store(end, v);
    }
  }

  static Vector min(Vector a, Vector b) { return vminq_s32(a, b); }
  static Vector max(Vector a, Vector b) { return vmaxq_s32(a, b); }

  static Vector reverse(Vector v) {
    const Vector pairs_swapped = vrev64q_s32(v);
    return vextq_s32(pairs_swapped, pairs_swapped, 2);
  }

  // Compare-exchange at distances 2 and 1, keeping the maximum in the upper
  // lane of each pair.
  static Vector sort_bitonic(Vector v) {
    return exchange_pairs(exchange_halves(v, vextq_s32(v, v, 2)));
  }

  // A bitonic sort of each group of lanes: sorted pairs, then, for the
  // whole vector, the lower pair against the upper reversed, then each pair
  // again.
  template <std::size_t group> static Vector sort_lanes(Vector v) {
    static_assert(group == 2 || group == 4);
    v = exchange_pairs(v);
    if constexpr (group == 4) {
      v = exchange_pairs(exchange_halves(v, reverse(v)));
    }
    return v;
  }

  // Sorts the 8 values of low and high as a bitonic merge does after its first
  // level, each level's pairs lined up lane by lane between two vectors: the
  // vectors' halves pair values 2 apart, a transpose pairs lanes 1 apart, and a
  // zip restores the order.
  template <bool descending>
  static void sort_bitonic_pair(Vector &low, Vector &high) {
    Vector a = vcombine_s32(vget_low_s32(low), vget_low_s32(high));
    Vector b = vcombine_s32(vget_high_s32(low), vget_high_s32(high));
    Vector smaller = min(a, b);
    Vector larger = max(a, b);
    a = vtrn1q_s32(smaller, larger);
    b = vtrn2q_s32(smaller, larger);
    smaller = min(a, b);
    larger = max(a, b);
    low = vzip1q_s32(smaller, larger);
    if constexpr (descending) {
      const Vector falling_pairs = vzip2q_s32(larger, smaller);
      high = vextq_s32(falling_pairs, falling_pairs, 2);
    } else {
      high = vzip2q_s32(smaller, larger);
    }
  }

  // Lanes 0 and 1 compared with the lanes `other` brings to them: the minima
  // stay there, the maxima go to lanes 2 and 3.
  static Vector exchange_halves(Vector v, Vector other) {
    return vcombine_s32(vget_low_s32(min(v, other)),
                        vget_high_s32(max(v, other)));
  }

  // Lanes 0 and 1, and lanes 2 and 3, each pair put in order.
  static Vector exchange_pairs(Vector v) {
    const Vector other = vrev64q_s32(v);
    return vtrn1q_s32(min(v, other), max(v, other));
  }
};

static_assert(network::Kernel_Ops<Neon_Ops>);

} // namespace

constinit const Merge_Kernel neon_kernel = network::kernel<Neon_Ops>("neon");

} // namespace gap::detail
