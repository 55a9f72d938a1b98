// AVX-512BW's byte primitives on 64 bytes (see byte_primitives.h), masks in
// mask registers, a bit a byte or a 64-bit lane. Compiled for AVX-512BW only
// inside a target region; a file includes this one after opening the region,
// and the intrinsics before it (avx512_intrinsics.h: <immintrin.h>, or for
// the tests SIMDe's versions of them). trailing_zeros takes BMI1's tzcnt,
// which every AVX-512BW processor has (checked at run time with it).
#ifndef GAPFIND_SIMD_AVX512_BYTES_H
#define GAPFIND_SIMD_AVX512_BYTES_H

#include <cstddef>
#include <cstdint>

#include "gap/simd/byte_primitives.h"
#include "gap/simd/cpu_features.h"

namespace gap::detail::simd {

template <Cpu_Features needed> struct Avx512bw_Bytes_On {
  using Vector = __m512i;
  using Mask = std::uint64_t;
  using Wide_Mask = std::uint8_t;
  using Group = __m256i;
  static constexpr std::size_t bytes = 64;
  static constexpr Cpu_Features needs = needed;

  static int trailing_zeros(std::uint64_t bits) {
    return static_cast<int>(_tzcnt_u64(bits));
  }

  static Vector load(const char *from) { return _mm512_loadu_si512(from); }

  static __m128i load16(const char *from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
  }

  template <std::size_t stride>
  static Vector load_lanes(const char *base, const std::int32_t *offsets) {
    const __m512i low = _mm512_castsi128_si512(load16(base + offsets[0]));
    return _mm512_inserti32x4(
        _mm512_inserti32x4(
            _mm512_inserti32x4(low, load16(base + offsets[stride]), 1),
            load16(base + offsets[2 * stride]), 2),
        load16(base + offsets[3 * stride]), 3);
  }

  // SIMDe takes a signed byte, where char may be unsigned.
  static Vector splat8(char c) {
    return _mm512_set1_epi8(static_cast<std::int8_t>(c));
  }
  static Vector splat16(std::int16_t n) { return _mm512_set1_epi16(n); }
  static Vector splat32(std::int32_t n) { return _mm512_set1_epi32(n); }
  static Vector splat64(std::int64_t n) { return _mm512_set1_epi64(n); }

  static Vector subtract8(Vector a, Vector b) { return _mm512_sub_epi8(a, b); }
  static Mask equal8(Vector a, Vector b) {
    return _mm512_cmpeq_epi8_mask(a, b);
  }
  static Mask greater8(Vector a, Vector b) {
    return _mm512_cmpgt_epi8_mask(a, b);
  }
  static Mask below8(Vector v, char n) {
    return _mm512_cmplt_epu8_mask(v, splat8(n));
  }

  static Vector shuffle8(Vector table, Vector index) {
    return _mm512_shuffle_epi8(table, index);
  }

  static Mask and_masks(Mask a, Mask b) { return a & b; }
  static Mask and_nonzero8(Mask m, Vector v) {
    return _mm512_mask_test_epi8_mask(m, v, v);
  }
  static Mask or_masks(Mask a, Mask b) { return a | b; }
  static Mask first_bytes(Mask m) { return m & 0x0001000100010001U; }
  static Vector select(Mask m, Vector v) { return _mm512_maskz_mov_epi8(m, v); }
  static Vector select_or(Mask m, Vector a, Vector b) {
    return _mm512_mask_mov_epi8(b, m, a);
  }
  static Vector or_vectors(Vector a, Vector b) { return _mm512_or_si512(a, b); }

  static std::uint64_t bits(const Mask (&masks)[1]) { return masks[0]; }

  static Vector multiply_add_bytes(Vector a, Vector b) {
    return _mm512_maddubs_epi16(a, b);
  }
  static Vector multiply_add_words(Vector a, Vector b) {
    return _mm512_madd_epi16(a, b);
  }
  static Vector pack_words(Vector a, Vector b) {
    return _mm512_packus_epi32(a, b);
  }
  static Vector multiply_low32(Vector a, Vector b) {
    return _mm512_mul_epu32(a, b);
  }
  static Vector high_halves64(Vector v) { return _mm512_srli_epi64(v, 32); }
  static Vector add64(Vector a, Vector b) { return _mm512_add_epi64(a, b); }
  static Vector sum_bytes(Vector v) {
    return _mm512_sad_epu8(v, _mm512_setzero_si512());
  }
  static Vector interleave_low64(Vector a, Vector b) {
    return _mm512_unpacklo_epi64(a, b);
  }
  static Vector interleave_high64(Vector a, Vector b) {
    return _mm512_unpackhi_epi64(a, b);
  }

  static Wide_Mask low_bit_set64(Vector v) {
    return _mm512_test_epi64_mask(v, _mm512_set1_epi64(1));
  }
  static Wide_Mask greater64(Vector a, Vector b) {
    return _mm512_cmpgt_epi64_mask(a, b);
  }
  static Wide_Mask or_wide_masks(Wide_Mask a, Wide_Mask b) {
    return static_cast<Wide_Mask>(a | b);
  }
  static Vector increment_where(Wide_Mask m, Vector v) {
    return _mm512_mask_add_epi64(v, m, v, _mm512_set1_epi64(1));
  }
  static Vector negate_where(Wide_Mask m, Vector v) {
    return _mm512_mask_sub_epi64(v, m, _mm512_setzero_si512(), v);
  }
  static unsigned wide_bits(Wide_Mask m) { return m; }

  static void store_narrowed(std::int32_t *to, Vector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to),
                        _mm512_cvtepi64_epi32(v));
  }

  static Group load_group(const std::int32_t *from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
  }
  static Group subtract_groups(Group a, Group b) {
    return _mm256_sub_epi32(a, b);
  }
  static Group add_to_group(Group g, std::int32_t n) {
    return _mm256_add_epi32(g, _mm256_set1_epi32(n));
  }
  // The eight saturated bytes in bytes 0 to 7 of every 128-bit lane.
  static Vector group_bytes(Group g) {
    return _mm512_broadcast_i32x4(_mm512_cvtsepi32_epi8(
        _mm512_inserti64x4(_mm512_setzero_si512(), g, 0)));
  }

  // offset + 16 * quarter + i for each set bit i of `bits`, lowest first, to
  // `to`: a compress of 16 positions, stored as a whole vector. The
  // positions from offset are the same for every quarter, made once where
  // the calls are inlined together.
  static void store_positions(std::int32_t *to, std::uint16_t bits,
                              std::int32_t offset, int quarter) {
    const __m512i positions =
        _mm512_add_epi32(_mm512_set1_epi32(offset),
                         _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                           12, 13, 14, 15));
    _mm512_storeu_si512(
        to, _mm512_maskz_compress_epi32(
                bits,
                _mm512_add_epi32(positions, _mm512_set1_epi32(16 * quarter))));
  }
};

} // namespace gap::detail::simd

#endif
