// The run reader on AVX-512BW: a chunk's 64 bytes in one vector, each mask one
// compare into a mask register; eight tokens converted by one chain of 512-bit
// multiply-adds, as AVX2 converts four (plain_run_avx2.cpp).
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gap/base.h"
#include "gap/read/plain_run.h"
#include "gap/read/token_syntax.h"
#include "gap/simd/avx512_intrinsics.h"

// AVX-512BW processors have AVX2 and its bit instructions too (checked at run
// time with it), which the token ends take.
GAPFIND_AVX512_REGION_BEGIN("avx512f,avx512bw,avx2,bmi,bmi2,popcnt")

#include "gap/read/plain_run_loop.h"

namespace gap::detail {
namespace {

struct Avx512_Ops {
  static constexpr Cpu_Features needs =
      GAPFIND_AVX512_NEEDS(cpu::avx512bw | cpu::avx2 | cpu::avx2_bits);
  // Four 128-bit lanes to a 512-bit vector, two vectors a group.
  static constexpr std::size_t group_tokens = 8;

  // tzcnt itself, as on AVX2 (plain_run_avx2.cpp).
  static int trailing_zeros(std::uint64_t bits) {
    return static_cast<int>(_tzcnt_u64(bits));
  }

  // A byte is in a set with distinct low nibbles when the table's byte at its
  // low nibble equals it (see plain_run_avx2.cpp), the table in each 128
  // bits.
  static std::uint64_t in_set(__m512i bytes, __m128i table) {
    return _mm512_cmpeq_epi8_mask(
        _mm512_shuffle_epi8(_mm512_broadcast_i32x4(table), bytes), bytes);
  }

  // Flatten (plain_run_loop.h) by a compress of the lanes' positions, 16 bits
  // of the mask at a time, each written as a whole vector.
  static std::size_t flatten(std::uint64_t bits, std::int32_t offset,
                             std::int32_t *out) {
    const __m512i positions =
        _mm512_add_epi32(_mm512_set1_epi32(offset),
                         _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                           12, 13, 14, 15));
    std::size_t written = 0;
    for (int quarter = 0; quarter != 4; ++quarter) {
      const auto lanes = static_cast<__mmask16>(bits >> (16 * quarter));
      _mm512_storeu_si512(
          out + written,
          _mm512_maskz_compress_epi32(
              lanes,
              _mm512_add_epi32(positions, _mm512_set1_epi32(16 * quarter))));
      written += static_cast<std::size_t>(std::popcount(unsigned{lanes}));
    }
    return written;
  }

  static plain_run::Chunk_Masks classify(const char *p) {
    const __m512i bytes = _mm512_loadu_si512(p);
    const char x = static_cast<char>(0x80);
    const __m128i spaces = _mm_setr_epi8(' ', x, x, x, x, x, x, x, x, '\t',
                                         '\n', '\v', '\f', '\r', x, x);
    const __m128i signs =
        _mm_setr_epi8(x, x, x, x, x, x, x, x, x, x, x, '+', x, '-', x, x);
    // Bytes '0' to '9': below 10 once '0' is subtracted, unsigned.
    const __m512i less = _mm512_sub_epi8(bytes, _mm512_set1_epi8('0'));
    return {_mm512_cmplt_epu8_mask(less, _mm512_set1_epi8(10)),
            in_set(bytes, spaces), in_set(bytes, signs),
            _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n'))};
  }

  // Byte 0 of each 128 bits.
  static constexpr std::uint64_t first_bytes = 0x0001000100010001U;

  static __m128i load16(const char *from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
  }

  // The 16 bytes at a, b, c and d, from the low 128 bits up.
  static __m512i load_quarters(const char *a, const char *b, const char *c,
                               const char *d) {
    const __m512i low = _mm512_castsi128_si512(load16(a));
    return _mm512_inserti32x4(
        _mm512_inserti32x4(_mm512_inserti32x4(low, load16(b), 1), load16(c), 2),
        load16(d), 3);
  }

  // As AVX2's Lanes (plain_run_avx2.cpp), a token's lane in each 128 bits.
  struct Lanes {
    __m512i fours;
    __m512i flags;
  };

  template <bool long_tokens>
  static Lanes lanes(__m512i bytes, std::uint64_t after) {
    const __m512i digits = _mm512_sub_epi8(bytes, _mm512_set1_epi8('0'));
    const std::uint64_t keep =
        after & _mm512_cmplt_epu8_mask(digits, _mm512_set1_epi8(10));
    const __m512i pairs = _mm512_maddubs_epi16(
        _mm512_maskz_mov_epi8(keep, digits), _mm512_set1_epi16(1 << 8 | 10));
    const std::uint64_t minus =
        after & _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('-'));
    // With the bytes before the lanes examined too, a digit at byte 0 is not by
    // itself a fault.
    const std::uint64_t too_long = long_tokens ? 0 : keep & first_bytes;
    return {
        _mm512_madd_epi16(pairs, _mm512_set1_epi32(1 << 16 | 100)),
        _mm512_mask_mov_epi8(_mm512_maskz_mov_epi8(minus, _mm512_set1_epi8(1)),
                             too_long, _mm512_set1_epi8(2))};
  }

  // AVX2's Afters for ends[0, 8), as masks: tokens 0, 2, 4 and 6
  // in `even`, 1, 3, 5 and 7 in `odd`.
  struct Afters {
    std::uint64_t even;
    std::uint64_t odd;
  };

  static Afters afters(const std::int32_t *ends, int reach) {
    const __m256i end =
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(ends));
    const __m256i before =
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(ends - 1));
    const __m256i cut32 = _mm256_add_epi32(_mm256_sub_epi32(before, end),
                                           _mm256_set1_epi32(reach));
    // Each 128 bits: the eight cuts, saturated to bytes, in bytes 0 to 7.
    const __m512i cuts = _mm512_broadcast_i32x4(_mm512_cvtsepi32_epi8(
        _mm512_inserti64x4(_mm512_setzero_si512(), cut32, 0)));
    const __m512i index = _mm512_broadcast_i32x4(
        _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    constexpr long long ones = 0x0101010101010101;
    const __m512i even = _mm512_shuffle_epi8(
        cuts, _mm512_set_epi64(6 * ones, 6 * ones, 4 * ones, 4 * ones, 2 * ones,
                               2 * ones, 0, 0));
    const __m512i odd = _mm512_shuffle_epi8(
        cuts, _mm512_set_epi64(7 * ones, 7 * ones, 5 * ones, 5 * ones, 3 * ones,
                               3 * ones, ones, ones));
    return {_mm512_cmpgt_epi8_mask(index, even),
            _mm512_cmpgt_epi8_mask(index, odd)};
  }

  // AVX2's prefix_flags.
  static __m512i prefix_flags(__m512i bytes, std::uint64_t after) {
    const __m512i digits = _mm512_sub_epi8(bytes, _mm512_set1_epi8('0'));
    const std::uint64_t keep =
        after & _mm512_cmplt_epu8_mask(digits, _mm512_set1_epi8(10));
    const std::uint64_t faults =
        (keep & _mm512_test_epi8_mask(digits, digits)) | (keep & first_bytes);
    const std::uint64_t minus =
        after & _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('-'));
    return _mm512_mask_mov_epi8(
        _mm512_maskz_mov_epi8(minus, _mm512_set1_epi8(1)), faults,
        _mm512_set1_epi8(2));
  }

  // AVX2's convert_lanes on twice the width: tokens 0, 2, 4 and 6 in
  // one vector, 1, 3, 5 and 7 in the other, so that their packing leaves the
  // eight values in order.
  template <bool long_tokens>
  static unsigned convert_lanes(const char *p, const std::int32_t *ends,
                                Value *out) {
    constexpr int lane = plain_run::lane_bytes;
    const Afters after = afters(ends, lane);
    Lanes even = lanes<long_tokens>(
        load_quarters(p + ends[0] - lane, p + ends[2] - lane,
                      p + ends[4] - lane, p + ends[6] - lane),
        after.even);
    Lanes odd = lanes<long_tokens>(
        load_quarters(p + ends[1] - lane, p + ends[3] - lane,
                      p + ends[5] - lane, p + ends[7] - lane),
        after.odd);
    if constexpr (long_tokens) {
      constexpr int reach = plain_run::long_reach;
      const Afters before = afters(ends, reach);
      even.flags = _mm512_or_si512(
          even.flags,
          prefix_flags(load_quarters(p + ends[0] - reach, p + ends[2] - reach,
                                     p + ends[4] - reach, p + ends[6] - reach),
                       before.even));
      odd.flags = _mm512_or_si512(
          odd.flags,
          prefix_flags(load_quarters(p + ends[1] - reach, p + ends[3] - reach,
                                     p + ends[5] - reach, p + ends[7] - reach),
                       before.odd));
    }
    const __m512i eights =
        _mm512_madd_epi16(_mm512_packus_epi32(even.fours, odd.fours),
                          _mm512_set1_epi32(1 << 16 | 10000));
    const __m512i magnitudes =
        _mm512_add_epi64(_mm512_mul_epu32(eights, _mm512_set1_epi64(100000000)),
                         _mm512_srli_epi64(eights, 32));
    // The flags of each token summed into its 64-bit lane, in the order of
    // the magnitudes: 1 for a minus, 2 or more for a token too long.
    const __m512i zero = _mm512_setzero_si512();
    const __m512i even_sums = _mm512_sad_epu8(even.flags, zero);
    const __m512i odd_sums = _mm512_sad_epu8(odd.flags, zero);
    const __m512i flags =
        _mm512_add_epi64(_mm512_unpacklo_epi64(even_sums, odd_sums),
                         _mm512_unpackhi_epi64(even_sums, odd_sums));
    const __m512i one = _mm512_set1_epi64(1);
    const auto minus = _mm512_test_epi64_mask(flags, one);
    const __m512i largest =
        _mm512_set1_epi64(static_cast<long long>(largest_positive));
    const __m512i limit = _mm512_mask_add_epi64(largest, minus, largest, one);
    const unsigned refused =
        unsigned{_mm512_cmpgt_epi64_mask(magnitudes, limit)} |
        unsigned{_mm512_cmpgt_epi64_mask(flags, one)};
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out),
                        _mm512_cvtepi64_epi32(_mm512_mask_sub_epi64(
                            magnitudes, minus, zero, magnitudes)));
    return refused;
  }
};

static_assert(plain_run::Run_Ops<Avx512_Ops>);
} // namespace

constinit const Plain_Run_Reader GAPFIND_AVX512_NAMED(run_reader) =
    plain_run::reader<Avx512_Ops>(GAPFIND_AVX512_NAME);

} // namespace gap::detail

GAPFIND_AVX512_REGION_END()
