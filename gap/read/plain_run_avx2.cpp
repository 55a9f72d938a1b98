// The run reader on AVX2: a chunk's masks from two 32-byte compares or
// shuffles each, and four tokens converted by one chain of 256-bit
// multiply-adds.
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "gap/base.h"
#include "gap/read/plain_run.h"
#include "gap/read/token_syntax.h"
#include "gap/simd/target_region.h"

// The region also enables BMI1, BMI2 and POPCNT, which every AVX2 processor has
// (checked at run time with it): without them, the trailing-zero count of 0 and
// the count of set bits each cost a branch or a call.
GAPFIND_TARGET_REGION_BEGIN("avx2,bmi,bmi2,popcnt")

#include "gap/read/plain_run_loop.h"

namespace gap::detail {
namespace {

struct Avx2_Ops {
  static constexpr Cpu_Features needs = cpu::avx2 | cpu::avx2_bits;
  // Two 128-bit lanes to a 256-bit vector, two vectors a group.
  static constexpr std::size_t group_tokens = 4;

  // tzcnt itself: GCC compiles a row of std::countr_zero into a branch on each
  // remaining bit, which mispredicts on most chunks.
  static int trailing_zeros(std::uint64_t bits) {
    return static_cast<int>(_tzcnt_u64(bits));
  }

  static __m256i load(const void *from) {
    return _mm256_loadu_si256(static_cast<const __m256i *>(from));
  }

  // The 16 bytes at `low` in the low half, those at `high` in the high one.
  static __m256i load_halves(const void *low, const void *high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(
            _mm_loadu_si128(static_cast<const __m128i *>(low))),
        _mm_loadu_si128(static_cast<const __m128i *>(high)), 1);
  }

  static std::uint64_t bits(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))}
               << 32;
  }

  static __m256i equal(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
  }

  // Bytes '0' to '9': one subtraction and an unsigned minimum, where a pair of
  // signed compares costs GCC four instructions.
  static __m256i digits(__m256i bytes) {
    const __m256i less = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(less, _mm256_set1_epi8(9)), less);
  }

  // A byte is in a set with distinct low nibbles when the table's byte at its
  // low nibble equals it, as simdjson finds white space: the shuffle gives 0
  // for a byte of 0x80 or above, which the table does not hold at index 0, and
  // the other table bytes match no byte below 0x80.
  static __m256i in_set(__m256i bytes, __m256i table) {
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, bytes), bytes);
  }

  // Space at nibble 0, tab to carriage return at 9 to 13.
  static __m256i spaces(__m256i bytes) {
    const char x = static_cast<char>(0x80);
    return in_set(bytes, _mm256_setr_epi8(' ', x, x, x, x, x, x, x, x, '\t',
                                          '\n', '\v', '\f', '\r', x, x, ' ', x,
                                          x, x, x, x, x, x, x, '\t', '\n', '\v',
                                          '\f', '\r', x, x));
  }

  static __m256i signs(__m256i bytes) {
    const char x = static_cast<char>(0x80);
    return in_set(bytes, _mm256_setr_epi8(x, x, x, x, x, x, x, x, x, x, x, '+',
                                          x, '-', x, x, x, x, x, x, x, x, x, x,
                                          x, x, x, '+', x, '-', x, x));
  }

  // What 16-byte lanes, each ending at a token's last digit, hold: in
  // `fours`, each 32-bit lane the number its 4 bytes write, counting only
  // the digits in `after`, the bytes after the end of the token before; in
  // `flags`, 1 at a minus there, and 2 at byte 0 where it is a digit there
  // (a token too long for the lane). Only white space lies between that end
  // and the token, so its digits and sign are the digits and the minus
  // after it, without a search for the last byte that is not a digit.
  struct Lanes {
    __m256i fours;
    __m256i flags;
  };

  template <bool long_tokens> static Lanes lanes(__m256i bytes, __m256i after) {
    const __m256i digits = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
    const __m256i keep = _mm256_and_si256(
        after, _mm256_cmpeq_epi8(_mm256_min_epu8(digits, _mm256_set1_epi8(9)),
                                 digits));
    const __m256i values = _mm256_and_si256(keep, digits);
    const __m256i pairs =
        _mm256_maddubs_epi16(values, _mm256_set1_epi16(1 << 8 | 10));
    const __m256i minus = _mm256_and_si256(
        _mm256_and_si256(after, equal(bytes, '-')), _mm256_set1_epi8(1));
    // With the bytes before the lanes examined too, a digit at byte 0 is not by
    // itself a fault.
    const __m256i too_long =
        _mm256_and_si256(keep, long_tokens ? _mm256_setzero_si256()
                                           : _mm256_setr_epi64x(2, 0, 2, 0));
    return {_mm256_madd_epi16(pairs, _mm256_set1_epi32(1 << 16 | 100)),
            _mm256_or_si256(minus, too_long)};
  }

  // For the tokens ending at ends[0, 4), the bytes of their lanes after the
  // end before each, tokens 0 and 2 in `even` and 1 and 3 in `odd`: each
  // lane's byte index of that end, saturated to a byte, against 0-15.
  struct Afters {
    __m256i even;
    __m256i odd;
  };

  // `reach`: how far before each end the 16 bytes looked at end.
  static Afters afters(const std::int32_t *ends, int reach) {
    const __m128i end =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(ends));
    const __m128i before =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(ends - 1));
    const __m128i cut32 =
        _mm_add_epi32(_mm_sub_epi32(before, end), _mm_set1_epi32(reach));
    const __m128i cut16 = _mm_packs_epi32(cut32, cut32);
    const __m256i cuts =
        _mm256_broadcastsi128_si256(_mm_packs_epi16(cut16, cut16));
    const __m256i index =
        _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                         0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i even = _mm256_shuffle_epi8(
        cuts, _mm256_setr_epi64x(0, 0, 0x0202020202020202, 0x0202020202020202));
    const __m256i odd = _mm256_shuffle_epi8(
        cuts, _mm256_setr_epi64x(0x0101010101010101, 0x0101010101010101,
                                 0x0303030303030303, 0x0303030303030303));
    return {_mm256_cmpgt_epi8(index, even), _mm256_cmpgt_epi8(index, odd)};
  }

  // The flags of the 16 bytes before lanes, for the digits of their tokens
  // there, in `after`: 1 at a minus, 2 at a digit other than zero (the
  // value is out of range), and 2 at byte 0 where it is a digit (a token
  // too long for these bytes too).
  static __m256i prefix_flags(__m256i bytes, __m256i after) {
    const __m256i digits = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
    const __m256i is_digit =
        _mm256_cmpeq_epi8(_mm256_min_epu8(digits, _mm256_set1_epi8(9)), digits);
    const __m256i keep = _mm256_and_si256(after, is_digit);
    const __m256i nonzero =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(digits, _mm256_setzero_si256()),
                            _mm256_and_si256(keep, _mm256_set1_epi8(2)));
    const __m256i minus = _mm256_and_si256(
        _mm256_and_si256(after, equal(bytes, '-')), _mm256_set1_epi8(1));
    const __m256i too_long =
        _mm256_and_si256(keep, _mm256_setr_epi64x(2, 0, 2, 0));
    return _mm256_or_si256(_mm256_or_si256(nonzero, minus), too_long);
  }

  static plain_run::Chunk_Masks classify(const char *p) {
    const __m256i low = load(p);
    const __m256i high = load(p + 32);
    return {bits(digits(low), digits(high)), bits(spaces(low), spaces(high)),
            bits(signs(low), signs(high)),
            bits(equal(low, '\n'), equal(high, '\n'))};
  }

  // Multiply-adds combine the fours into eights and the two eights of a
  // lane in 64 bits. No branch on a token's length or sign: all four go the
  // same way. Tokens 0 and 2 go to one vector and 1 and 3 to the other, so
  // that the packing of the two leaves the four values in order.
  //
  // With `long_tokens`, the 16 bytes before each lane are looked at too, so
  // that a token of up to 32 bytes is read whole where only zeros (and its
  // sign) lie before its last 16 digits.
  template <bool long_tokens>
  static unsigned convert_lanes(const char *p, const std::int32_t *ends,
                                Value *out) {
    const Afters after = afters(ends, plain_run::lane_bytes);
    Lanes even = lanes<long_tokens>(
        load_halves(p + ends[0] - 16, p + ends[2] - 16), after.even);
    Lanes odd = lanes<long_tokens>(
        load_halves(p + ends[1] - 16, p + ends[3] - 16), after.odd);
    if constexpr (long_tokens) {
      const Afters before = afters(ends, plain_run::long_reach);
      even.flags = _mm256_or_si256(
          even.flags,
          prefix_flags(load_halves(p + ends[0] - plain_run::long_reach,
                                   p + ends[2] - plain_run::long_reach),
                       before.even));
      odd.flags = _mm256_or_si256(
          odd.flags,
          prefix_flags(load_halves(p + ends[1] - plain_run::long_reach,
                                   p + ends[3] - plain_run::long_reach),
                       before.odd));
    }
    const __m256i eights =
        _mm256_madd_epi16(_mm256_packus_epi32(even.fours, odd.fours),
                          _mm256_set1_epi32(1 << 16 | 10000));
    const __m256i magnitudes = _mm256_add_epi64(
        _mm256_mul_epu32(eights, _mm256_set1_epi64x(100000000)),
        _mm256_srli_epi64(eights, 32));
    // The flags of each token summed into its 64-bit lane, in the order of
    // the magnitudes: 1 for a minus, 2 or more for a token too long.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i even_sums = _mm256_sad_epu8(even.flags, zero);
    const __m256i odd_sums = _mm256_sad_epu8(odd.flags, zero);
    const __m256i flags =
        _mm256_add_epi64(_mm256_unpacklo_epi64(even_sums, odd_sums),
                         _mm256_unpackhi_epi64(even_sums, odd_sums));
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i minus = _mm256_cmpeq_epi64(_mm256_and_si256(flags, one), one);
    // minus is 0 or -1 in each lane: the limit grows by one for a minus, and
    // the value is negated by flipping the bits and adding one.
    const __m256i limit = _mm256_sub_epi64(
        _mm256_set1_epi64x(static_cast<long long>(largest_positive)), minus);
    const __m256i refused = _mm256_or_si256(
        _mm256_cmpgt_epi64(magnitudes, limit), _mm256_cmpgt_epi64(flags, one));
    const __m256i values =
        _mm256_sub_epi64(_mm256_xor_si256(magnitudes, minus), minus);
    const __m256i packed = _mm256_permutevar8x32_epi32(
        values, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                     _mm256_castsi256_si128(packed));
    return static_cast<unsigned>(
        _mm256_movemask_pd(_mm256_castsi256_pd(refused)));
  }
};

static_assert(plain_run::Run_Ops<Avx2_Ops>);
} // namespace

constinit const Plain_Run_Reader avx2_run_reader =
    plain_run::reader<Avx2_Ops>("avx2");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
