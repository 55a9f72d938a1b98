// Merge_Sort's merge on 8 lanes of AVX2: a bitonic merging network takes 8
// values at a time, and independent parts of the merge run in lock step.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <immintrin.h>

#include "gap/base.h"
#include "gap/platform/target_region.h"
#include "gap/sort/kernel.h"
#include "gap/sort/merge_parts.h"

GAPFIND_TARGET_REGION_BEGIN("avx2")

#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {

struct Avx2_Ops {
  using Vector = __m256i;
  static constexpr std::size_t lanes = 8;
  static constexpr Cpu_Features needs = cpu::avx2;

  static Vector load(const Value *from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
  }

  static void store(Value *to, Vector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), v);
  }

  // Lane i of the result is all ones when i < count (count <= 8).
  static Vector first_lanes(std::size_t count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)),
                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }

  static Vector load_first(const Value *from, std::size_t count) {
    const Vector lanes_read = first_lanes(count);
    return _mm256_blendv_epi8(_mm256_set1_epi32(network_padding),
                              _mm256_maskload_epi32(from, lanes_read),
                              lanes_read);
  }

  static void store_first(Value *to, Vector v, std::size_t count) {
    _mm256_maskstore_epi32(to, first_lanes(count), v);
  }

  static Vector load_tail(const Value *from, std::size_t count) {
    const Vector read = load(from + count - lanes);
    const Vector shift =
        _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                         _mm256_set1_epi32(static_cast<int>(lanes - count)));
    return _mm256_blendv_epi8(_mm256_set1_epi32(network_padding),
                              _mm256_permutevar8x32_epi32(read, shift),
                              first_lanes(count));
  }

  // Lane j of the vector written is lane count + j of `before` while that
  // is a lane, then lane count + j - 8 of v; the permutes take the index
  // modulo 8.
  static void store_tail(Value *to, Vector before, Vector v,
                         std::size_t count) {
    const Vector shift =
        _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                         _mm256_set1_epi32(static_cast<int>(count)));
    const Vector from_before = first_lanes(lanes - count);
    store(to + count - lanes,
          _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(v, shift),
                             _mm256_permutevar8x32_epi32(before, shift),
                             from_before));
  }

  static Vector min(Vector a, Vector b) { return _mm256_min_epi32(a, b); }
  static Vector max(Vector a, Vector b) { return _mm256_max_epi32(a, b); }

  static Vector reverse(Vector v) {
    return _mm256_permutevar8x32_epi32(
        v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
  }

  // Compare-exchange at distances 4, 2 and 1, keeping the maximum in the
  // upper lane of each pair.
  static Vector sort_bitonic(Vector v) {
    v = exchange<0xF0>(v, _mm256_permute2x128_si256(v, v, 1));
    return sort_bitonic_fours(v);
  }

  // A bitonic sort of each group of lanes: sorted pairs, then fours, then
  // all eight, up to the group, each merge comparing lane i with its mirror
  // in the group (the lower half of a group against the upper reversed),
  // then halving.
  template <std::size_t group> static Vector sort_lanes(Vector v) {
    static_assert(group >= 2 && group <= lanes && (group & (group - 1)) == 0);
    v = exchange<0xAA>(v, _mm256_shuffle_epi32(v, 0xB1));
    if constexpr (group >= 4) {
      v = exchange<0xCC>(v, _mm256_shuffle_epi32(v, 0x1B));
      v = exchange<0xAA>(v, _mm256_shuffle_epi32(v, 0xB1));
    }
    if constexpr (group >= 8) {
      v = exchange<0xF0>(v, reverse(v));
      v = sort_bitonic_fours(v);
    }
    return v;
  }

  // Sorts the 16 values of low and high as a bitonic merge does after its first
  // level, each level's pairs lined up lane by lane between two vectors: a
  // 128-bit permute pairs values 4 apart, a 64-bit interleave 2 apart, a 32-bit
  // one 1 apart. Each level costs two shuffles, a min and a max for 8 pairs,
  // against a shuffle, a min, a max and a blend for 4 pairs within one vector.
  // Afterwards lane j of the first vector's 128-bit block k holds place
  // 8k + {0, 4, 2, 6}[j] and the second vector's the place after it; two
  // permutes and a blend each put the lanes in order.
  template <bool descending>
  static void sort_bitonic_pair(Vector &low, Vector &high) {
    Vector a = _mm256_permute2x128_si256(low, high, 0x20);
    Vector b = _mm256_permute2x128_si256(low, high, 0x31);
    exchange_pair(a, b);
    Vector c = _mm256_unpacklo_epi64(a, b);
    Vector d = _mm256_unpackhi_epi64(a, b);
    exchange_pair(c, d);
    a = interleave_odd_even<_MM_SHUFFLE(2, 0, 2, 0)>(c, d);
    b = interleave_odd_even<_MM_SHUFFLE(3, 1, 3, 1)>(c, d);
    exchange_pair(a, b);
    const Vector low_lanes = _mm256_setr_epi32(0, 0, 2, 2, 1, 1, 3, 3);
    low = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, low_lanes),
                             _mm256_permutevar8x32_epi32(b, low_lanes), 0xAA);
    if constexpr (descending) {
      const Vector high_lanes = _mm256_setr_epi32(7, 7, 5, 5, 6, 6, 4, 4);
      high =
          _mm256_blend_epi32(_mm256_permutevar8x32_epi32(b, high_lanes),
                             _mm256_permutevar8x32_epi32(a, high_lanes), 0xAA);
    } else {
      const Vector high_lanes = _mm256_setr_epi32(4, 4, 6, 6, 5, 5, 7, 7);
      high =
          _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, high_lanes),
                             _mm256_permutevar8x32_epi32(b, high_lanes), 0xAA);
    }
  }

  static void exchange_pair(Vector &a, Vector &b) {
    const Vector lower = min(a, b);
    b = max(a, b);
    a = lower;
  }

  // From each 128-bit block, two lanes of a, then the same two of b: the even
  // or the odd ones, as `pick` selects.
  template <int pick> static Vector interleave_odd_even(Vector a, Vector b) {
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a),
                                                 _mm256_castsi256_ps(b), pick));
  }

  // Compare-exchanges each lane with the lane `other` brings to it, the maximum
  // to the lanes set in `upper`.
  template <int upper> static Vector exchange(Vector v, Vector other) {
    return _mm256_blend_epi32(min(v, other), max(v, other), upper);
  }

  // Compare-exchange at distances 2 and 1: each bitonic four ascending.
  static Vector sort_bitonic_fours(Vector v) {
    v = exchange<0xCC>(v, _mm256_shuffle_epi32(v, 0x4E));
    return exchange<0xAA>(v, _mm256_shuffle_epi32(v, 0xB1));
  }
};

static_assert(network::Kernel_Ops<Avx2_Ops>);

} // namespace

constinit const Merge_Kernel avx2_kernel = network::kernel<Avx2_Ops>("avx2");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
