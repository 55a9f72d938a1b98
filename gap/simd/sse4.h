// SSE4.1's primitives on 4 lanes of 32 bits (see primitives.h). Its functions
// are compiled for SSE4.1 only inside a target region: a file includes this
// one after opening the region, and <immintrin.h> before it.
#ifndef GAPFIND_SIMD_SSE4_H
#define GAPFIND_SIMD_SSE4_H

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "gap/simd/cpu_features.h"
#include "gap/simd/primitives.h"

namespace gap::detail::simd {

struct Sse4 {
  using Vector = __m128i;
  static constexpr std::size_t lanes = 4;
  static constexpr Cpu_Features needs = cpu::sse4_1;

  static Vector load(const std::int32_t *from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
  }

  static void store(std::int32_t *to, Vector v) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), v);
  }

  // Lane by lane, so that no byte past the count is read: SSE4.1 has no
  // masked load.
  static Vector load_first(const std::int32_t *from, std::size_t count,
                           std::int32_t fill) {
    const Vector filled = _mm_set1_epi32(fill);
    switch (count) {
    case 0:
      return filled;
    case 1:
      return _mm_blend_epi16(filled, _mm_cvtsi32_si128(from[0]), 0x03);
    case 2:
      return _mm_blend_epi16(filled, low_two(from), 0x0F);
    case 3:
      return _mm_blend_epi16(filled,
                             _mm_insert_epi32(low_two(from), from[2], 2), 0x3F);
    default:
      return load(from);
    }
  }

  static void store_first(std::int32_t *to, Vector v, std::size_t count) {
    switch (count) {
    case 0:
      return;
    case 1:
      to[0] = _mm_cvtsi128_si32(v);
      return;
    case 2:
      _mm_storel_epi64(reinterpret_cast<__m128i *>(to), v);
      return;
    case 3:
      _mm_storel_epi64(reinterpret_cast<__m128i *>(to), v);
      to[2] = _mm_extract_epi32(v, 2);
      return;
    default:
      store(to, v);
    }
  }

  // Lanes `shift` to 3 of low, then high's first: a byte shift of the two.
  template <std::size_t shift>
  static Vector shift_down(Vector low, Vector high) {
    if constexpr (shift == 0) {
      return low;
    } else if constexpr (shift == lanes) {
      return high;
    } else {
      return _mm_alignr_epi8(high, low, 4 * shift);
    }
  }

  // The read ends at the count; its values shift down to the first lanes and
  // `fill` comes in above them.
  static Vector load_tail(const std::int32_t *from, std::size_t count,
                          std::int32_t fill) {
    const Vector read = load(from + count - lanes);
    return with_count_of_four(count, [&](auto n) {
      return shift_down<lanes - n>(read, _mm_set1_epi32(fill));
    });
  }

  static void store_tail(std::int32_t *to, Vector before, Vector v,
                         std::size_t count) {
    with_count_of_four(count, [&](auto n) {
      store(to + count - lanes, shift_down<n>(before, v));
    });
  }

  static Vector min(Vector a, Vector b) { return _mm_min_epi32(a, b); }
  static Vector max(Vector a, Vector b) { return _mm_max_epi32(a, b); }
  static Vector min_unsigned(Vector a, Vector b) { return _mm_min_epu32(a, b); }
  static Vector subtract(Vector a, Vector b) { return _mm_sub_epi32(a, b); }

  template <unsigned mask> static Vector swap_lanes(Vector v) {
    constexpr int order = static_cast<int>((0 ^ mask) | (1 ^ mask) << 2 |
                                           (2 ^ mask) << 4 | (3 ^ mask) << 6);
    return _mm_shuffle_epi32(v, order);
  }

  // _mm_blend_epi16 takes 16-bit lanes, two to each 32-bit one.
  template <unsigned distance> static Vector blend_upper(Vector a, Vector b) {
    return _mm_blend_epi16(a, b, distance == 1 ? 0xCC : 0xF0);
  }

  // 2 apart: 64-bit interleaves; 1: the even and the odd lanes. Lane j of a
  // then holds place {0, 4, 2, 6}[j], b's the place after it.
  template <unsigned distance> static void pair_split(Vector &a, Vector &b) {
    const Vector first = a;
    if constexpr (distance == 2) {
      a = _mm_unpacklo_epi64(first, b);
      b = _mm_unpackhi_epi64(first, b);
    } else {
      a = shuffle_pairs<_MM_SHUFFLE(2, 0, 2, 0)>(first, b);
      b = shuffle_pairs<_MM_SHUFFLE(3, 1, 3, 1)>(first, b);
    }
  }

  // Interleaved, places {0, 1, 4, 5} and {2, 3, 6, 7}; their halves then give
  // the lower and upper four.
  template <bool descending>
  static void pair_join(Vector a, Vector b, Vector &low, Vector &high) {
    const Vector outer = _mm_unpacklo_epi32(a, b);
    const Vector inner = _mm_unpackhi_epi32(a, b);
    low = _mm_unpacklo_epi64(outer, inner);
    if constexpr (descending) {
      high = shuffle_pairs<_MM_SHUFFLE(2, 3, 2, 3)>(inner, outer);
    } else {
      high = _mm_unpackhi_epi64(outer, inner);
    }
  }

  static Vector low_two(const std::int32_t *from) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from));
  }

  // Two lanes of a, then two of b, as `pick` selects.
  template <int pick> static Vector shuffle_pairs(Vector a, Vector b) {
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), pick));
  }
};

} // namespace gap::detail::simd

#endif
