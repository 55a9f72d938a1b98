// The run reader on AVX-512BW: a chunk is one vector, its masks come
// straight out of the compares, and four tokens are converted in one
// 512-bit chain, a 16-byte lane each.
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

// GCC 12 takes the idiom its own AVX-512 header uses for an undefined
// vector for a read of an uninitialised one (GCC bug 105593, fixed in 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include "gap/base.h"
#include "gap/platform/target_region.h"
#include "gap/read/plain_run.h"
#include "gap/read/token_syntax.h"

// With the bit instructions AVX2's reader takes, for the same reason.
GAPFIND_TARGET_REGION_BEGIN("avx512f,avx512bw,bmi,bmi2,popcnt")

#include "gap/read/plain_run_loop.h"

namespace gap::detail {
namespace {

struct Avx512_Ops {
  static constexpr Cpu_Features needs =
      cpu::avx512f | cpu::avx512bw | cpu::avx2_bits;

  static int trailing_zeros(std::uint64_t bits) {
    return static_cast<int>(_tzcnt_u64(bits));
  }

  // Each quarter of the chunk's ends compressed into the lanes of one
  // vector of offsets: four steps whatever the count, no branch on a bit.
  static std::size_t flatten(std::uint64_t bits, std::int32_t offset,
                             std::int32_t *out) {
    __m512i offsets = _mm512_add_epi32(
        _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
        _mm512_set1_epi32(offset));
    std::size_t written = 0;
    for (int quarter = 0; quarter != 4; ++quarter) {
      const auto lanes = static_cast<__mmask16>(bits >> (16 * quarter));
      _mm512_storeu_si512(out + written,
                          _mm512_maskz_compress_epi32(lanes, offsets));
      written += static_cast<std::size_t>(std::popcount(lanes));
      offsets = _mm512_add_epi32(offsets, _mm512_set1_epi32(16));
    }
    return written;
  }

  static __m512i repeat(__m128i lane) { return _mm512_broadcast_i32x4(lane); }

  static __mmask64 digits(__m512i bytes) {
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8('0')),
                                  _mm512_set1_epi8(10));
  }

  // As AVX2's reader finds a set of bytes with distinct low nibbles.
  static __mmask64 in_set(__m512i bytes, __m128i table) {
    return _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(repeat(table), bytes),
                                  bytes);
  }

  static plain_run::Chunk_Masks classify(const char *p) {
    const __m512i bytes = _mm512_loadu_si512(p);
    const char x = static_cast<char>(0x80);
    return {digits(bytes),
            in_set(bytes, _mm_setr_epi8(' ', x, x, x, x, x, x, x, x, '\t', '\n',
                                        '\v', '\f', '\r', x, x)),
            in_set(bytes, _mm_setr_epi8(x, x, x, x, x, x, x, x, x, x, x, '+', x,
                                        '-', x, x)),
            _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n'))};
  }

  // The 16 bytes that end `reach` bytes before each of ends[0, 4), token k
  // in 128-bit lane k.
  static __m512i load_lanes(const char *p, const std::int32_t *ends,
                            int reach) {
    const auto at = [&](int k) {
      return _mm_loadu_si128(
          reinterpret_cast<const __m128i *>(p + ends[k] - reach));
    };
    __m512i lanes = _mm512_castsi128_si512(at(0));
    lanes = _mm512_inserti32x4(lanes, at(1), 1);
    lanes = _mm512_inserti32x4(lanes, at(2), 2);
    return _mm512_inserti32x4(lanes, at(3), 3);
  }

  // The bytes of load_lanes(p, ends, reach) after the end of the token
  // before each: byte i of lane k where i exceeds that end's index in the
  // lane, saturated to a byte.
  static __mmask64 afters(const std::int32_t *ends, int reach) {
    const __m128i end =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(ends));
    const __m128i before =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(ends - 1));
    const __m128i cut32 =
        _mm_add_epi32(_mm_sub_epi32(before, end), _mm_set1_epi32(reach));
    const __m128i cut16 = _mm_packs_epi32(cut32, cut32);
    const __m512i cuts = _mm512_shuffle_epi8(
        repeat(_mm_packs_epi16(cut16, cut16)),
        _mm512_set_epi64(0x0303030303030303, 0x0303030303030303,
                         0x0202020202020202, 0x0202020202020202,
                         0x0101010101010101, 0x0101010101010101, 0, 0));
    const __m512i index = repeat(
        _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    return _mm512_cmpgt_epi8_mask(index, cuts);
  }

  // Byte 0 of each lane: a digit there is a token too long for the lane.
  static constexpr std::uint64_t lane_starts = 0x0001000100010001;

  // As AVX2's convert_lanes, on one vector: the digits multiply-added into
  // fours, eights and a 64-bit magnitude in each lane's low half, the sign
  // and the refusals kept in masks.
  template <bool long_tokens>
  static unsigned convert_lanes(const char *p, const std::int32_t *ends,
                                Value *out) {
    const __m512i bytes = load_lanes(p, ends, plain_run::lane_bytes);
    const __m512i digit_values = _mm512_sub_epi8(bytes, _mm512_set1_epi8('0'));
    const __mmask64 after = afters(ends, plain_run::lane_bytes);
    const __mmask64 keep = after & digits(bytes);
    __mmask64 minus =
        after & _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('-'));
    __mmask64 refuse = keep & lane_starts;
    if constexpr (long_tokens) {
      // The 16 bytes before the lanes may hold only zeros of the token, and
      // its sign.
      const __m512i prefix = load_lanes(p, ends, plain_run::long_reach);
      const __mmask64 prefix_after = afters(ends, plain_run::long_reach);
      const __mmask64 prefix_digits = prefix_after & digits(prefix);
      minus |=
          prefix_after & _mm512_cmpeq_epi8_mask(prefix, _mm512_set1_epi8('-'));
      refuse = prefix_digits &
               (lane_starts |
                _mm512_cmpneq_epi8_mask(prefix, _mm512_set1_epi8('0')));
    }
    const __m512i pairs =
        _mm512_maddubs_epi16(_mm512_maskz_mov_epi8(keep, digit_values),
                             _mm512_set1_epi16(1 << 8 | 10));
    const __m512i fours =
        _mm512_madd_epi16(pairs, _mm512_set1_epi32(1 << 16 | 100));
    // Each lane's two eights, twice: its magnitude in both 64-bit halves.
    const __m512i eights = _mm512_madd_epi16(
        _mm512_packus_epi32(fours, fours), _mm512_set1_epi32(1 << 16 | 10000));
    const __m512i magnitudes =
        _mm512_add_epi64(_mm512_mul_epu32(eights, _mm512_set1_epi64(100000000)),
                         _mm512_srli_epi64(eights, 32));
    // 1 for a minus and 2 for each refused byte, summed over each lane
    // into both its 64-bit halves.
    const __m512i flags =
        _mm512_mask_mov_epi8(_mm512_maskz_mov_epi8(minus, _mm512_set1_epi8(1)),
                             refuse, _mm512_set1_epi8(2));
    const __m512i halves = _mm512_sad_epu8(flags, _mm512_setzero_si512());
    const __m512i sums =
        _mm512_add_epi64(halves, _mm512_shuffle_epi32(halves, _MM_PERM_BADC));
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i negative = _mm512_and_si512(sums, one);
    // The limit grows by one for a minus, and the value is negated by
    // flipping the bits and adding one.
    const __m512i limit = _mm512_add_epi64(
        _mm512_set1_epi64(static_cast<long long>(largest_positive)), negative);
    const auto refused =
        static_cast<unsigned>(_mm512_cmpgt_epu64_mask(magnitudes, limit) |
                              _mm512_cmpgt_epu64_mask(sums, one));
    const __m512i values = _mm512_add_epi64(
        _mm512_xor_si512(magnitudes,
                         _mm512_sub_epi64(_mm512_setzero_si512(), negative)),
        negative);
    const __m512i packed = _mm512_permutexvar_epi32(
        _mm512_setr_epi32(0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12),
        values);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                     _mm512_castsi512_si128(packed));
    return _pext_u32(refused, 0x55);
  }
};

static_assert(plain_run::Run_Ops<Avx512_Ops>);

} // namespace

constinit const Plain_Run_Reader avx512_run_reader =
    plain_run::reader<Avx512_Ops>("avx512");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
