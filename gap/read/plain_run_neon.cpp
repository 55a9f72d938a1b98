// The run reader on NEON (Advanced SIMD), which every ARMv8-A processor has: a
// chunk's masks from four 16-byte compares each, and four tokens converted by
// widening multiplies and pairwise adds.
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <arm_neon.h>

#include "gap/base.h"
#include "gap/read/plain_run.h"
#include "gap/read/plain_token.h"
#include "gap/read/token_syntax.h"
#include "gap/simd/cpu_features.h"

#include "gap/read/plain_run_loop.h"

namespace gap::detail {
namespace {

struct Neon_Ops {
  static constexpr Cpu_Features needs = cpu::neon;
  static constexpr std::size_t group_tokens = 4;

  // rbit and clz: 64 for 0, without a branch.
  static int trailing_zeros(std::uint64_t bits) {
    return std::countr_zero(bits);
  }

  // The 64 bytes from p, 16 to a vector.
  struct Chunk {
    uint8x16_t bytes[4];
  };

  // Bit i set where byte i of the four compares' results is all ones: each
  // byte keeps its bit of a byte's weight, and three rounds of pairwise
  // adds gather the 64 bits, as simdjson's NEON masks do (NEON has no
  // movemask).
  static std::uint64_t bits(const uint8x16_t (&matches)[4]) {
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128,
                                1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t low =
        vpaddq_u8(vandq_u8(matches[0], weights), vandq_u8(matches[1], weights));
    const uint8x16_t high =
        vpaddq_u8(vandq_u8(matches[2], weights), vandq_u8(matches[3], weights));
    const uint8x16_t all = vpaddq_u8(low, high);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(all, all)), 0);
  }

  // The mask of the bytes for which `match` holds.
  template <class Match>
  static std::uint64_t mask(const Chunk &chunk, Match match) {
    const uint8x16_t matches[4] = {match(chunk.bytes[0]), match(chunk.bytes[1]),
                                   match(chunk.bytes[2]),
                                   match(chunk.bytes[3])};
    return bits(matches);
  }

  // Bytes '0' to '9': one subtraction and an unsigned compare, as for the
  // range of tab to carriage return among the white space.
  static uint8x16_t digits(uint8x16_t bytes) {
    return vcltq_u8(vsubq_u8(bytes, vdupq_n_u8('0')), vdupq_n_u8(10));
  }

  static uint8x16_t spaces(uint8x16_t bytes) {
    return vorrq_u8(vceqq_u8(bytes, vdupq_n_u8(' ')),
                    vcltq_u8(vsubq_u8(bytes, vdupq_n_u8('\t')),
                             vdupq_n_u8('\r' - '\t' + 1)));
  }

  static uint8x16_t signs(uint8x16_t bytes) {
    return vorrq_u8(vceqq_u8(bytes, vdupq_n_u8('+')),
                    vceqq_u8(bytes, vdupq_n_u8('-')));
  }

  static uint8x16_t line_feeds(uint8x16_t bytes) {
    return vceqq_u8(bytes, vdupq_n_u8('\n'));
  }

  static plain_run::Chunk_Masks classify(const char *p) {
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(p);
    const Chunk chunk = {{vld1q_u8(bytes), vld1q_u8(bytes + 16),
                          vld1q_u8(bytes + 32), vld1q_u8(bytes + 48)}};
    return {mask(chunk, digits), mask(chunk, spaces), mask(chunk, signs),
            mask(chunk, line_feeds)};
  }

  // The 16 bytes from `start`, read only after byte index `cut`, the end
  // of the token before: each byte less '0', and all ones where it is a
  // digit or a minus sign after the cut.
  struct Window {
    uint8x16_t values;
    uint8x16_t digit;
    uint8x16_t minus;
  };

  static Window window_at(const char *start, int8x16_t cut) {
    const int8x16_t index = {0, 1, 2,  3,  4,  5,  6,  7,
                             8, 9, 10, 11, 12, 13, 14, 15};
    const uint8x16_t bytes =
        vld1q_u8(reinterpret_cast<const std::uint8_t *>(start));
    const uint8x16_t after = vcgtq_s8(index, cut);
    const uint8x16_t values = vsubq_u8(bytes, vdupq_n_u8('0'));
    return {values, vandq_u8(after, vcltq_u8(values, vdupq_n_u8(10))),
            vandq_u8(after, vceqq_u8(bytes, vdupq_n_u8('-')))};
  }

  // One token's 16-byte lane, ending at its last digit: in `digits` each
  // byte's digit, counting only the digits after the end of the token
  // before (`cut` is that end's byte index in the lane, which may be below
  // 0), 0 elsewhere; in `flags`, 1 for a minus there and 2 more where byte
  // 0 is such a digit (a token too long for the lane). Only white space lies
  // between that end and the token, so its digits and sign are the digits
  // and the minus after it, without a search for the last byte that is not
  // a digit.
  struct Lane {
    uint8x16_t digits;
    unsigned flags;
  };

  //
  // With `long_tokens`, a digit at byte 0 is no fault of its own, and the 16
  // bytes before the lane count too: 1 for a minus there, 2 for each digit
  // other than zero (the value is out of range) and 2 where their byte 0 is
  // a digit (a token too long for them too).
  template <bool long_tokens> static Lane lane(const char *end, int8x16_t cut) {
    const Window window = window_at(end - plain_run::lane_bytes, cut);
    const uint8x16_t minus = vandq_u8(window.minus, vdupq_n_u8(1));
    if constexpr (long_tokens) {
      return {vandq_u8(window.digit, window.values),
              vaddvq_u8(minus) +
                  prefix_flags(
                      end, vqaddq_s8(cut, vdupq_n_s8(plain_run::lane_bytes)))};
    } else {
      return {vandq_u8(window.digit, window.values),
              vaddvq_u8(minus) + (vgetq_lane_u8(window.digit, 0) & 2U)};
    }
  }

  // The flags of the 16 bytes before a lane ending at `end`, `cut` being the
  // byte index there of the end of the token before.
  static unsigned prefix_flags(const char *end, int8x16_t cut) {
    const Window window = window_at(end - plain_run::long_reach, cut);
    const uint8x16_t nonzero =
        vandq_u8(vandq_u8(window.digit, vtstq_u8(window.values, window.values)),
                 vdupq_n_u8(2));
    const uint8x16_t minus = vandq_u8(window.minus, vdupq_n_u8(1));
    return vaddvq_u8(vaddq_u8(nonzero, minus)) +
           (vgetq_lane_u8(window.digit, 0) & 2U);
  }

  // The digits of two lanes, 16 each, as the two 8-digit halves of each
  // number, high half first: pairs of digits, then fours, then eights, each
  // step a multiply of the more significant by its weight and a pairwise
  // add, widening where the sums outgrow their lanes.
  static uint32x4_t eights(uint8x16_t first, uint8x16_t second) {
    const uint8x16_t tens = {10, 1, 10, 1, 10, 1, 10, 1,
                             10, 1, 10, 1, 10, 1, 10, 1};
    const uint8x16_t pairs =
        vpaddq_u8(vmulq_u8(first, tens), vmulq_u8(second, tens));
    const uint8x8_t hundreds = {100, 1, 100, 1, 100, 1, 100, 1};
    const uint16x8_t fours =
        vpaddq_u16(vmull_u8(vget_low_u8(pairs), hundreds),
                   vmull_u8(vget_high_u8(pairs), hundreds));
    const uint16x4_t ten_thousands = {10000, 1, 10000, 1};
    return vpaddq_u32(vmull_u16(vget_low_u16(fours), ten_thousands),
                      vmull_u16(vget_high_u16(fours), ten_thousands));
  }

  // The lanes of the four tokens give four magnitudes; signs and limits are
  // settled lane by lane in scalar code, without a branch.
  template <bool long_tokens>
  static unsigned convert_lanes(const char *p, const std::int32_t *ends,
                                Value *out) {
    const int32x4_t end = vld1q_s32(ends);
    const int32x4_t before = vld1q_s32(ends - 1);
    const int16x4_t cut16 = vqmovn_s32(
        vaddq_s32(vsubq_s32(before, end), vdupq_n_s32(plain_run::lane_bytes)));
    const int8x8_t cuts = vqmovn_s16(vcombine_s16(cut16, cut16));
    const Lane lanes[4] = {
        lane<long_tokens>(p + ends[0], vdupq_lane_s8(cuts, 0)),
        lane<long_tokens>(p + ends[1], vdupq_lane_s8(cuts, 1)),
        lane<long_tokens>(p + ends[2], vdupq_lane_s8(cuts, 2)),
        lane<long_tokens>(p + ends[3], vdupq_lane_s8(cuts, 3))};
    const uint32x4_t first = eights(lanes[0].digits, lanes[1].digits);
    const uint32x4_t second = eights(lanes[2].digits, lanes[3].digits);
    const uint32x4_t high = vuzp1q_u32(first, second);
    const uint32x4_t low = vuzp2q_u32(first, second);
    constexpr std::uint32_t hundred_million = 100000000;
    std::uint64_t magnitudes[4];
    vst1q_u64(magnitudes, vmlal_n_u32(vmovl_u32(vget_low_u32(low)),
                                      vget_low_u32(high), hundred_million));
    vst1q_u64(magnitudes + 2,
              vmlal_high_n_u32(vmovl_high_u32(low), high, hundred_million));
    unsigned refused = 0;
    for (std::size_t i = 0; i != group_tokens; ++i) {
      const std::uint64_t minus = lanes[i].flags & 1U;
      const bool bad =
          lanes[i].flags > 1U || magnitudes[i] > largest_positive + minus;
      refused |= static_cast<unsigned>(bad) << i;
      out[i] = signed_value(magnitudes[i], minus);
    }
    return refused;
  }
};

static_assert(plain_run::Run_Ops<Neon_Ops>);

} // namespace

constinit const Plain_Run_Reader neon_run_reader =
    plain_run::reader<Neon_Ops>("neon");

} // namespace gap::detail
