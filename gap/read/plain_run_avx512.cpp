// The run reader on AVX-512BW: a chunk's 64 bytes in one vector, each mask one
// compare into a mask register; the tokens converted as on AVX2
// (plain_run_avx2.h).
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
// time with it), which the conversion takes.
GAPFIND_AVX512_REGION_BEGIN("avx512f,avx512bw,avx2,bmi,bmi2,popcnt")

#include "gap/read/plain_run_avx2.h"

namespace gap::detail {
namespace {
struct Own {};

struct Avx512_Ops : Avx2_Run_Ops<Own> {
  static constexpr Cpu_Features needs =
      GAPFIND_AVX512_NEEDS(cpu::avx512bw | cpu::avx2 | cpu::avx2_bits);

  // A byte is in a set with distinct low nibbles when the table's byte at its
  // low nibble equals it (see Avx2_Run_Ops::in_set), the table in each 128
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
};

static_assert(plain_run::Run_Ops<Avx512_Ops>);
} // namespace

constinit const Plain_Run_Reader GAPFIND_AVX512_NAMED(run_reader) =
    plain_run::reader<Avx512_Ops>(GAPFIND_AVX512_NAME);

} // namespace gap::detail

GAPFIND_AVX512_REGION_END()
