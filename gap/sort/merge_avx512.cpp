// The merge of Merge_Sort on 16 lanes of AVX-512F: a bitonic merging network
// takes 16 values at a time, and independent parts of the merge run in lock
// step.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "gap/base.h"
#include "gap/platform/target_region.h"
#include "gap/sort/kernel.h"
#include "gap/sort/merge_parts.h"

// The tests build this file a second time with GAPFIND_AVX512_ON_SIMDE
// defined, on SIMDe's portable versions of the intrinsics: that kernel,
// avx512_simde_kernel, runs on any processor, so it needs no feature and
// has no target region.
#ifdef GAPFIND_AVX512_ON_SIMDE
#include "tests/sort/simde_avx512.h"
#else
// GCC 12 takes the idiom its own AVX-512 header uses for an undefined
// vector for a read of an uninitialised one (GCC bug 105593, fixed in 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

GAPFIND_TARGET_REGION_BEGIN("avx512f")
#endif

#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {

struct Avx512_Ops {
  using Vector = __m512i;
  static constexpr std::size_t lanes = 16;
#ifdef GAPFIND_AVX512_ON_SIMDE
  static constexpr Cpu_Features needs = 0;
#else
  static constexpr Cpu_Features needs = cpu::avx512f;
#endif

  static Vector load(const Value *from) { return _mm512_loadu_si512(from); }
  static void store(Value *to, Vector v) { _mm512_storeu_si512(to, v); }

  static __mmask16 first_lanes(std::size_t count) {
    return static_cast<__mmask16>((1U << count) - 1);
  }

  static Vector load_first(const Value *from, std::size_t count) {
    return _mm512_mask_loadu_epi32(_mm512_set1_epi32(network_padding),
                                   first_lanes(count), from);
  }

  static void store_first(Value *to, Vector v, std::size_t count) {
    _mm512_mask_storeu_epi32(to, first_lanes(count), v);
  }

  static Vector load_tail(const Value *from, std::size_t count) {
    const Vector read = load(from + count - lanes);
    const Vector shift = _mm512_add_epi32(
        lane_indexes(), _mm512_set1_epi32(static_cast<int>(lanes - count)));
    return _mm512_mask_permutexvar_epi32(_mm512_set1_epi32(network_padding),
                                         first_lanes(count), shift, read);
  }

  static void store_tail(Value *to, Vector before, Vector v,
                         std::size_t count) {
    const Vector shift = _mm512_add_epi32(
        lane_indexes(), _mm512_set1_epi32(static_cast<int>(count)));
    store(to + count - lanes, _mm512_permutex2var_epi32(before, shift, v));
  }

  static Vector lane_indexes() {
    return _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1,
                            0);
  }

  static Vector min(Vector a, Vector b) { return _mm512_min_epi32(a, b); }
  static Vector max(Vector a, Vector b) { return _mm512_max_epi32(a, b); }

  static Vector reverse(Vector v) {
    return _mm512_permutexvar_epi32(
        _mm512_set_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
        v);
  }

  // Compare-exchange at distances 8, 4, 2 and 1, keeping the maximum in the
  // upper lane of each pair.
  static Vector sort_bitonic(Vector v) {
    v = exchange(v, _mm512_shuffle_i64x2(v, v, _MM_SHUFFLE(1, 0, 3, 2)),
                 0xFF00);
    return sort_bitonic_eights(v);
  }

  // A bitonic sort of each group of lanes: sorted pairs, fours, eights,
  // then all sixteen, up to the group, each merge comparing lane i with its
  // mirror in the group (the lower half of a group against the upper
  // reversed), then halving.
  template <std::size_t group> static Vector sort_lanes(Vector v) {
    static_assert(group >= 2 && group <= lanes && (group & (group - 1)) == 0);
    v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB), 0xAAAA);
    if constexpr (group >= 4) {
      v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_ABCD), 0xCCCC);
      v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB), 0xAAAA);
    }
    if constexpr (group >= 8) {
      const Vector mirror_in_eights = _mm512_set_epi32(
          8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
      v = exchange(v, _mm512_permutexvar_epi32(mirror_in_eights, v), 0xF0F0);
      v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC), 0xCCCC);
      v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB), 0xAAAA);
    }
    if constexpr (group >= 16) {
      v = exchange(v, reverse(v), 0xFF00);
      v = sort_bitonic_eights(v);
    }
    return v;
  }

  // Sorts the 32 values of low and high as a bitonic merge does after its
  // first level, each level's pairs lined up lane by lane between two
  // vectors: a 128-bit shuffle pairs values 8 apart, then 4 apart, a 64-bit
  // interleave 2 apart, a 32-bit one 1 apart, each level two shuffles and a
  // min and a max for 16 pairs, against a shuffle, a min and a masked max for
  // 8 pairs in one vector. A last permute of each gives their lanes in order.
  template <bool descending>
  static void sort_bitonic_pair(Vector &low, Vector &high) {
    Vector a = _mm512_shuffle_i64x2(low, high, _MM_SHUFFLE(1, 0, 1, 0));
    Vector b = _mm512_shuffle_i64x2(low, high, _MM_SHUFFLE(3, 2, 3, 2));
    exchange_pair(a, b);
    Vector c = _mm512_shuffle_i64x2(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    Vector d = _mm512_shuffle_i64x2(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    exchange_pair(c, d);
    a = _mm512_unpacklo_epi64(c, d);
    b = _mm512_unpackhi_epi64(c, d);
    exchange_pair(a, b);
    c = interleave_odd_even<_MM_SHUFFLE(2, 0, 2, 0)>(a, b);
    d = interleave_odd_even<_MM_SHUFFLE(3, 1, 3, 1)>(a, b);
    exchange_pair(c, d);
    low = _mm512_permutex2var_epi32(c, load(pair_lanes<lower>.data()), d);
    high = _mm512_permutex2var_epi32(
        c, load(pair_lanes<(descending ? upper_descending : upper)>.data()), d);
  }

  static void exchange_pair(Vector &a, Vector &b) {
    const Vector lower = min(a, b);
    b = max(a, b);
    a = lower;
  }

  // Two lanes of each 128 bits of a, then the same two of b: the even
  // ones or the odd ones, as `pick` says.
  template <int pick> static Vector interleave_odd_even(Vector a, Vector b) {
    return _mm512_castps_si512(_mm512_shuffle_ps(_mm512_castsi512_ps(a),
                                                 _mm512_castsi512_ps(b), pick));
  }

  // Which of the merge's 32 places a permute after sort_bitonic_pair's
  // levels gathers: the lower 16, or the upper 16 ascending or descending.
  enum Half { lower, upper, upper_descending };

  // Where sort_bitonic_pair's levels leave the merge's 32 places: lane j of
  // the first vector's 128-bit block k (0 to 3) holds place
  // base[k] + offset[j], the second vector's the place after it. The table
  // gives, for each lane of the half, its source as
  // _mm512_permutex2var_epi32 reads it: 0 to 15 from the first vector, 16
  // to 31 from the second.
  template <Half half>
  alignas(64) static constexpr std::array<Value, lanes> pair_lanes = [] {
    constexpr int base[] = {0, 16, 8, 24};
    constexpr int offset[] = {0, 4, 2, 6};
    std::array<Value, lanes> source{};
    for (int k = 0; k != 4; ++k) {
      for (int j = 0; j != 4; ++j) {
        for (int second = 0; second != 2; ++second) {
          const int place = base[k] + offset[j] + second;
          const int lane = half == lower   ? place
                           : half == upper ? place - 16
                                           : 31 - place;
          if (lane >= 0 && lane < 16) {
            source[static_cast<std::size_t>(lane)] = 16 * second + 4 * k + j;
          }
        }
      }
    }
    return source;
  }();

  // Each pair of lanes that `other` brings together, the maximum to the
  // lanes set in `upper`.
  static Vector exchange(Vector v, Vector other, __mmask16 upper) {
    return _mm512_mask_max_epi32(min(v, other), upper, v, other);
  }

  // Compare-exchange at distances 4, 2 and 1: each bitonic eight ascending.
  static Vector sort_bitonic_eights(Vector v) {
    v = exchange(v, _mm512_shuffle_i64x2(v, v, _MM_SHUFFLE(2, 3, 0, 1)),
                 0xF0F0);
    v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC), 0xCCCC);
    return exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB), 0xAAAA);
  }
};

static_assert(network::Kernel_Ops<Avx512_Ops>);

} // namespace

#ifdef GAPFIND_AVX512_ON_SIMDE
constinit const Merge_Kernel avx512_simde_kernel =
    network::kernel<Avx512_Ops>("avx512_simde");
#else
constinit const Merge_Kernel avx512_kernel =
    network::kernel<Avx512_Ops>("avx512");
#endif

} // namespace gap::detail

#ifndef GAPFIND_AVX512_ON_SIMDE
GAPFIND_TARGET_REGION_END()
#endif
