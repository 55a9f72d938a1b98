// AVX2's primitives on 8 lanes of 32 bits (see primitives.h). Its functions
// are compiled for AVX2 only inside a target region: a file includes this
// one after opening the region, and <immintrin.h> before it.
#ifndef GAPFIND_SIMD_AVX2_H
#define GAPFIND_SIMD_AVX2_H

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "gap/simd/cpu_features.h"

namespace gap::detail::simd {

struct Avx2 {
  using Vector = __m256i;
  static constexpr std::size_t lanes = 8;
  static constexpr Cpu_Features needs = cpu::avx2;

  static Vector load(const std::int32_t *from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
  }

  static void store(std::int32_t *to, Vector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), v);
  }

  static Vector lane_indexes() {
    return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  }

  // Lane i all ones where i < count (count at most 8).
  static Vector first_lanes(std::size_t count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)),
                              lane_indexes());
  }

  static Vector load_first(const std::int32_t *from, std::size_t count,
                           std::int32_t fill) {
    const Vector lanes_read = first_lanes(count);
    return _mm256_blendv_epi8(_mm256_set1_epi32(fill),
                              _mm256_maskload_epi32(from, lanes_read),
                              lanes_read);
  }

  static void store_first(std::int32_t *to, Vector v, std::size_t count) {
    _mm256_maskstore_epi32(to, first_lanes(count), v);
  }

  static Vector load_tail(const std::int32_t *from, std::size_t count,
                          std::int32_t fill) {
    const Vector shift = _mm256_add_epi32(
        lane_indexes(), _mm256_set1_epi32(static_cast<int>(lanes - count)));
    return _mm256_blendv_epi8(
        _mm256_set1_epi32(fill),
        _mm256_permutevar8x32_epi32(load(from + count - lanes), shift),
        first_lanes(count));
  }

  // Lane j written is lane count + j of `before` while that is a lane, then
  // lane count + j - 8 of v; the permutes take the index modulo 8.
  static void store_tail(std::int32_t *to, Vector before, Vector v,
                         std::size_t count) {
    const Vector shift = _mm256_add_epi32(
        lane_indexes(), _mm256_set1_epi32(static_cast<int>(count)));
    store(to + count - lanes,
          _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(v, shift),
                             _mm256_permutevar8x32_epi32(before, shift),
                             first_lanes(lanes - count)));
  }

  static Vector min(Vector a, Vector b) { return _mm256_min_epi32(a, b); }
  static Vector max(Vector a, Vector b) { return _mm256_max_epi32(a, b); }
  static Vector min_unsigned(Vector a, Vector b) {
    return _mm256_min_epu32(a, b);
  }
  static Vector subtract(Vector a, Vector b) { return _mm256_sub_epi32(a, b); }

  // Within 128 bits a shuffle, across them a swap of the halves, else a
  // permute.
  template <unsigned mask> static Vector swap_lanes(Vector v) {
    if constexpr (mask < 4) {
      constexpr int order = static_cast<int>((0 ^ mask) | (1 ^ mask) << 2 |
                                             (2 ^ mask) << 4 | (3 ^ mask) << 6);
      return _mm256_shuffle_epi32(v, order);
    } else if constexpr (mask == 4) {
      return _mm256_permute2x128_si256(v, v, 1);
    } else {
      return _mm256_permutevar8x32_epi32(
          v, _mm256_xor_si256(lane_indexes(),
                              _mm256_set1_epi32(static_cast<int>(mask))));
    }
  }

  template <unsigned distance> static Vector blend_upper(Vector a, Vector b) {
    return _mm256_blend_epi32(a, b, upper_lanes(distance));
  }

  // 4 apart: the 128-bit halves; 2: 64-bit interleaves within them; 1: their
  // even and odd lanes. Lane j of a's 128-bit half k then holds place
  // 8k + {0, 4, 2, 6}[j], b's the place after it.
  template <unsigned distance> static void pair_split(Vector &a, Vector &b) {
    const Vector first = a;
    if constexpr (distance == 4) {
      a = _mm256_permute2x128_si256(first, b, 0x20);
      b = _mm256_permute2x128_si256(first, b, 0x31);
    } else if constexpr (distance == 2) {
      a = _mm256_unpacklo_epi64(first, b);
      b = _mm256_unpackhi_epi64(first, b);
    } else {
      a = shuffle_pairs<_MM_SHUFFLE(2, 0, 2, 0)>(first, b);
      b = shuffle_pairs<_MM_SHUFFLE(3, 1, 3, 1)>(first, b);
    }
  }

  template <bool descending>
  static void pair_join(Vector a, Vector b, Vector &low, Vector &high) {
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

  // The lanes i with i & distance, one bit each.
  static constexpr int upper_lanes(unsigned distance) {
    int bits = 0;
    for (unsigned i = 0; i != lanes; ++i) {
      bits |= (i & distance) != 0 ? 1 << i : 0;
    }
    return bits;
  }

  // From each 128 bits, two lanes of a, then the same two of b, as `pick`
  // selects.
  template <int pick> static Vector shuffle_pairs(Vector a, Vector b) {
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a),
                                                 _mm256_castsi256_ps(b), pick));
  }
};

} // namespace gap::detail::simd

#endif
