// AVX-512F's primitives on 16 lanes of 32 bits (see primitives.h). Its
// functions are compiled for AVX-512F only inside a target region: a file
// includes this one after opening the region, and the intrinsics before it
// (<immintrin.h>, or for the tests SIMDe's versions of them).
#ifndef GAPFIND_SIMD_AVX512_H
#define GAPFIND_SIMD_AVX512_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "gap/simd/cpu_features.h"

namespace gap::detail::simd {

template <Cpu_Features needed> struct Avx512_On {
  using Vector = __m512i;
  static constexpr std::size_t lanes = 16;
  static constexpr Cpu_Features needs = needed;

  static Vector load(const std::int32_t *from) {
    return _mm512_loadu_si512(from);
  }

  static void store(std::int32_t *to, Vector v) { _mm512_storeu_si512(to, v); }

  static __mmask16 first_lanes(std::size_t count) {
    return static_cast<__mmask16>((1U << count) - 1);
  }

  static Vector load_first(const std::int32_t *from, std::size_t count,
                           std::int32_t fill) {
    return _mm512_mask_loadu_epi32(_mm512_set1_epi32(fill), first_lanes(count),
                                   from);
  }

  static void store_first(std::int32_t *to, Vector v, std::size_t count) {
    _mm512_mask_storeu_epi32(to, first_lanes(count), v);
  }

  static Vector load_tail(const std::int32_t *from, std::size_t count,
                          std::int32_t fill) {
    const Vector shift = _mm512_add_epi32(
        lane_indexes(), _mm512_set1_epi32(static_cast<int>(lanes - count)));
    return _mm512_mask_permutexvar_epi32(_mm512_set1_epi32(fill),
                                         first_lanes(count), shift,
                                         load(from + count - lanes));
  }

  static void store_tail(std::int32_t *to, Vector before, Vector v,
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
  static Vector min_unsigned(Vector a, Vector b) {
    return _mm512_min_epu32(a, b);
  }
  static Vector subtract(Vector a, Vector b) { return _mm512_sub_epi32(a, b); }

  // Within 128 bits a shuffle, of whole 128 bits a 128-bit shuffle, else a
  // permute.
  template <unsigned mask> static Vector swap_lanes(Vector v) {
    if constexpr (mask < 4) {
      constexpr auto order = static_cast<_MM_PERM_ENUM>(
          (0 ^ mask) | (1 ^ mask) << 2 | (2 ^ mask) << 4 | (3 ^ mask) << 6);
      return _mm512_shuffle_epi32(v, order);
    } else if constexpr (mask % 4 == 0) {
      constexpr auto blocks = mask / 4;
      constexpr int order =
          static_cast<int>((0 ^ blocks) | (1 ^ blocks) << 2 |
                           (2 ^ blocks) << 4 | (3 ^ blocks) << 6);
      return _mm512_shuffle_i64x2(v, v, order);
    } else {
      return _mm512_permutexvar_epi32(
          _mm512_xor_si512(lane_indexes(),
                           _mm512_set1_epi32(static_cast<int>(mask))),
          v);
    }
  }

  template <unsigned distance> static Vector blend_upper(Vector a, Vector b) {
    return _mm512_mask_blend_epi32(upper_lanes(distance), a, b);
  }

  // 8 apart: the 256-bit halves; 4: the even and odd 128 bits; 2: 64-bit
  // interleaves within them; 1: their even and odd lanes. Lane j of a's
  // 128 bits k then holds place {0, 16, 8, 24}[k] + {0, 4, 2, 6}[j], b's the
  // place after it.
  template <unsigned distance> static void pair_split(Vector &a, Vector &b) {
    const Vector first = a;
    if constexpr (distance == 8) {
      a = _mm512_shuffle_i64x2(first, b, _MM_SHUFFLE(1, 0, 1, 0));
      b = _mm512_shuffle_i64x2(first, b, _MM_SHUFFLE(3, 2, 3, 2));
    } else if constexpr (distance == 4) {
      a = _mm512_shuffle_i64x2(first, b, _MM_SHUFFLE(2, 0, 2, 0));
      b = _mm512_shuffle_i64x2(first, b, _MM_SHUFFLE(3, 1, 3, 1));
    } else if constexpr (distance == 2) {
      a = _mm512_unpacklo_epi64(first, b);
      b = _mm512_unpackhi_epi64(first, b);
    } else {
      a = shuffle_pairs<_MM_SHUFFLE(2, 0, 2, 0)>(first, b);
      b = shuffle_pairs<_MM_SHUFFLE(3, 1, 3, 1)>(first, b);
    }
  }

  template <bool descending>
  static void pair_join(Vector a, Vector b, Vector &low, Vector &high) {
    low = _mm512_permutex2var_epi32(a, load(pair_lanes<lower>.data()), b);
    high = _mm512_permutex2var_epi32(
        a, load(pair_lanes<(descending ? upper_descending : upper)>.data()), b);
  }

  // Which of the 32 places pair_join gathers: the lower 16, or the upper 16
  // ascending or descending.
  enum Half { lower, upper, upper_descending };

  // For each lane of the half, the lane holding its place (see pair_split)
  // as _mm512_permutex2var_epi32 reads it: 0 to 15 from a, 16 to 31 from b.
  template <Half half>
  alignas(64) static constexpr std::array<std::int32_t, lanes> pair_lanes = [] {
    constexpr int base[] = {0, 16, 8, 24};
    constexpr int offset[] = {0, 4, 2, 6};
    std::array<std::int32_t, lanes> source{};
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

  // The lanes i with i & distance, one bit each.
  static constexpr __mmask16 upper_lanes(unsigned distance) {
    unsigned bits = 0;
    for (unsigned i = 0; i != lanes; ++i) {
      bits |= (i & distance) != 0 ? 1U << i : 0U;
    }
    return static_cast<__mmask16>(bits);
  }

  // Two lanes of each 128 bits of a, then the same two of b, as `pick`
  // selects.
  template <int pick> static Vector shuffle_pairs(Vector a, Vector b) {
    return _mm512_castps_si512(_mm512_shuffle_ps(_mm512_castsi512_ps(a),
                                                 _mm512_castsi512_ps(b), pick));
  }
};

} // namespace gap::detail::simd

#endif
