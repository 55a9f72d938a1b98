// AVX2's byte primitives on 32 bytes (see byte_primitives.h), masks as bytes
// of all ones. Compiled for AVX2 only inside a target region, as avx2.h is;
// trailing_zeros takes BMI1's tzcnt, which every AVX2 processor has (checked
// at run time with it).
#ifndef GAPFIND_SIMD_AVX2_BYTES_H
#define GAPFIND_SIMD_AVX2_BYTES_H

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "gap/simd/byte_primitives.h"
#include "gap/simd/cpu_features.h"

namespace gap::detail::simd {

// Masks are vectors too, combined by bitwise instructions; only bits and wide_bits turn them into
// integers.
struct Avx2_Bytes {
  using Vector = __m256i;
  using Mask = __m256i;
  using Wide_Mask = __m256i;
  using Group = __m128i;
  static constexpr std::size_t bytes = 32;
  static constexpr Cpu_Features needs = cpu::avx2 | cpu::avx2_bits;

  // tzcnt itself: GCC compiles a row of std::countr_zero into a branch on each
  // remaining bit, which mispredicts on most chunks.
  static int trailing_zeros(std::uint64_t bits) {
    return static_cast<int>(_tzcnt_u64(bits));
  }

  static Vector load(const char *from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
  }

  static __m128i load16(const char *from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
  }

  // Loads 32 bytes from two places: with stride 2, offsets[0] fills the low 128 bits and
  // offsets[2] the high, each with the 16 bytes from its place.
  template <std::size_t stride>
  static Vector load_lanes(const char *base, const std::int32_t *offsets) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(load16(base + offsets[0])),
        load16(base + offsets[stride]), 1);
  }

  static Vector splat8(char c) { return _mm256_set1_epi8(c); }
  static Vector splat16(std::int16_t n) { return _mm256_set1_epi16(n); }
  static Vector splat32(std::int32_t n) { return _mm256_set1_epi32(n); }
  static Vector splat64(std::int64_t n) { return _mm256_set1_epi64x(n); }

  static Vector subtract8(Vector a, Vector b) { return _mm256_sub_epi8(a, b); }
  static Mask equal8(Vector a, Vector b) { return _mm256_cmpeq_epi8(a, b); }
  static Mask greater8(Vector a, Vector b) { return _mm256_cmpgt_epi8(a, b); }

  // An unsigned minimum and a compare, where a pair of signed compares costs
  // GCC four instructions.
  static Mask below8(Vector v, char n) {
    // Unsigned: for n = 10, 9 stays 9 and matches, 200 becomes 9 and does not. An n of 0 would
    // wrap to 255 and match every byte.
    return _mm256_cmpeq_epi8(
        _mm256_min_epu8(v, _mm256_set1_epi8(static_cast<char>(n - 1))), v);
  }

  // Looks up within each 128 bits by an index byte's low four bits, so a table for both halves
  // must be there twice; an index with its top bit set gives 0.
  static Vector shuffle8(Vector table, Vector index) {
    return _mm256_shuffle_epi8(table, index);
  }

  static Mask and_masks(Mask a, Mask b) { return _mm256_and_si256(a, b); }
  static Mask and_nonzero8(Mask m, Vector v) {
    return _mm256_andnot_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()), m);
  }
  static Mask or_masks(Mask a, Mask b) { return _mm256_or_si256(a, b); }
  static Mask first_bytes(Mask m) {
    return _mm256_and_si256(m, _mm256_setr_epi64x(0xFF, 0, 0xFF, 0));
  }
  static Vector select(Mask m, Vector v) { return _mm256_and_si256(m, v); }
  static Vector select_or(Mask m, Vector a, Vector b) {
    return _mm256_or_si256(_mm256_and_si256(m, a), b);
  }
  static Vector or_vectors(Vector a, Vector b) { return _mm256_or_si256(a, b); }

  static std::uint64_t bits(const Mask (&masks)[2]) {
    // The mask comes as an int, negative when byte 31 is set; without the unsigned cast, widening
    // would set bits 32 to 63 as well.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(masks[0])) |
           std::uint64_t{
               static_cast<std::uint32_t>(_mm256_movemask_epi8(masks[1]))}
               << 32;
  }

  // a is unsigned and b signed; adjacent products are summed with saturation to 16 bits: digits 4
  // and 2 by weights 10 and 1 give 42.
  static Vector multiply_add_bytes(Vector a, Vector b) {
    return _mm256_maddubs_epi16(a, b);
  }
  static Vector multiply_add_words(Vector a, Vector b) {
    return _mm256_madd_epi16(a, b);
  }
  // Packs within each 128 bits, four lanes of a then four of b; values outside 0 to 65535
  // saturate.
  static Vector pack_words(Vector a, Vector b) {
    return _mm256_packus_epi32(a, b);
  }
  // Multiplies only the low 32 bits of each 64-bit lane, unsigned, to a full 64-bit product;
  // high_halves64 brings the upper ones within reach.
  static Vector multiply_low32(Vector a, Vector b) {
    return _mm256_mul_epu32(a, b);
  }
  static Vector high_halves64(Vector v) { return _mm256_srli_epi64(v, 32); }
  static Vector add64(Vector a, Vector b) { return _mm256_add_epi64(a, b); }
  // Sums each eight bytes into their 64-bit lane.
  static Vector sum_bytes(Vector v) {
    return _mm256_sad_epu8(v, _mm256_setzero_si256());
  }
  // Works per 128 bits: lanes 0 and 2 of each input, as a0, b0, a2, b2; interleave_high64 takes 1
  // and 3.
  static Vector interleave_low64(Vector a, Vector b) {
    return _mm256_unpacklo_epi64(a, b);
  }
  static Vector interleave_high64(Vector a, Vector b) {
    return _mm256_unpackhi_epi64(a, b);
  }

  static Wide_Mask low_bit_set64(Vector v) {
    const __m256i one = _mm256_set1_epi64x(1);
    return _mm256_cmpeq_epi64(_mm256_and_si256(v, one), one);
  }
  // Signed: a lane with its top bit set counts as below zero.
  static Wide_Mask greater64(Vector a, Vector b) {
    return _mm256_cmpgt_epi64(a, b);
  }
  static Wide_Mask or_wide_masks(Wide_Mask a, Wide_Mask b) {
    return _mm256_or_si256(a, b);
  }
  // The mask is -1 in each lane it holds: subtracting it adds one, and
  // negation flips the bits and adds one.
  static Vector increment_where(Wide_Mask m, Vector v) {
    return _mm256_sub_epi64(v, m);
  }
  static Vector negate_where(Wide_Mask m, Vector v) {
    return _mm256_sub_epi64(_mm256_xor_si256(v, m), m);
  }
  static unsigned wide_bits(Wide_Mask m) {
    return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(m)));
  }

  static void store_narrowed(std::int32_t *to, Vector v) {
    // Gathers the low 32 bits of the four lanes into the lower half; the upper four indexes only
    // fill the vector, as that half is not stored.
    const __m256i packed = _mm256_permutevar8x32_epi32(
        v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to),
                     _mm256_castsi256_si128(packed));
  }

  static Group load_group(const std::int32_t *from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
  }
  static Group subtract_groups(Group a, Group b) { return _mm_sub_epi32(a, b); }
  static Group add_to_group(Group g, std::int32_t n) {
    return _mm_add_epi32(g, _mm_set1_epi32(n));
  }
  static Vector group_bytes(Group g) {
    // Both packs saturate, so 300 becomes 127; lanes 1, 2, 300, -5 give the bytes 1, 2, 127, -5,
    // eight times over the 32.
    const __m128i words = _mm_packs_epi32(g, g);
    return _mm256_broadcastsi128_si256(_mm_packs_epi16(words, words));
  }
};

static_assert(Byte_Primitives<Avx2_Bytes>);

} // namespace gap::detail::simd

#endif
