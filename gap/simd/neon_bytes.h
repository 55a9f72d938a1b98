// NEON's (Advanced SIMD's) byte primitives (see byte_primitives.h) on 32
// bytes, a pair of 128-bit vectors each function works on half by half, as
// AVX2's 256 bits are two 128-bit lanes: the reader then converts four tokens
// a group as AVX2 does. Masks are bytes of all ones. NEON is the baseline of
// every ARMv8-A processor, so no target region is needed.
#ifndef GAPFIND_SIMD_NEON_BYTES_H
#define GAPFIND_SIMD_NEON_BYTES_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include <arm_neon.h>

#include "gap/simd/byte_primitives.h"
#include "gap/simd/cpu_features.h"

namespace gap::detail::simd {

struct Neon_Bytes {
  struct Vector {
    uint8x16_t half[2];
  };
  using Mask = Vector;
  using Wide_Mask = Vector;
  using Group = int32x4_t;
  static constexpr std::size_t bytes = 32;
  static constexpr Cpu_Features needs = cpu::neon;

  // rbit and clz: 64 for 0, without a branch.
  static int trailing_zeros(std::uint64_t bits) {
    return std::countr_zero(bits);
  }

  // `op` on each half of a, or of a and b, read as lanes of T: any 128-bit
  // type, bytes to begin with; op's result is read back as bytes.
  template <class T = uint8x16_t, class Op>
  static Vector each(Vector a, Op op) {
    return {{std::bit_cast<uint8x16_t>(op(std::bit_cast<T>(a.half[0]))),
             std::bit_cast<uint8x16_t>(op(std::bit_cast<T>(a.half[1])))}};
  }
  template <class T = uint8x16_t, class Op>
  static Vector each(Vector a, Vector b, Op op) {
    return {{std::bit_cast<uint8x16_t>(
                 op(std::bit_cast<T>(a.half[0]), std::bit_cast<T>(b.half[0]))),
             std::bit_cast<uint8x16_t>(op(std::bit_cast<T>(a.half[1]),
                                          std::bit_cast<T>(b.half[1])))}};
  }

  static uint8x16_t load16(const char *from) {
    return vld1q_u8(reinterpret_cast<const std::uint8_t *>(from));
  }

  static Vector load(const char *from) {
    return {{load16(from), load16(from + 16)}};
  }

  template <std::size_t stride>
  static Vector load_lanes(const char *base, const std::int32_t *offsets) {
    return {{load16(base + offsets[0]), load16(base + offsets[stride])}};
  }

  template <class T> static Vector splat(T v) {
    const auto bytes = std::bit_cast<uint8x16_t>(v);
    return {{bytes, bytes}};
  }
  static Vector splat8(char c) {
    return splat(vdupq_n_u8(static_cast<std::uint8_t>(c)));
  }
  static Vector splat16(std::int16_t n) { return splat(vdupq_n_s16(n)); }
  static Vector splat32(std::int32_t n) { return splat(vdupq_n_s32(n)); }
  static Vector splat64(std::int64_t n) { return splat(vdupq_n_s64(n)); }

  static Vector subtract8(Vector a, Vector b) {
    return each(a, b, [](auto x, auto y) { return vsubq_u8(x, y); });
  }
  static Mask equal8(Vector a, Vector b) {
    return each(a, b, [](auto x, auto y) { return vceqq_u8(x, y); });
  }
  static Mask greater8(Vector a, Vector b) {
    return each<int8x16_t>(a, b, [](auto x, auto y) { return vcgtq_s8(x, y); });
  }
  static Mask below8(Vector v, char n) {
    return each(v, [n](auto x) {
      return vcltq_u8(x, vdupq_n_u8(static_cast<std::uint8_t>(n)));
    });
  }

  // tbl gives 0 for an index of 16 or above: the index keeps its top bit and
  // its low nibble, as pshufb reads it.
  static Vector shuffle8(Vector table, Vector index) {
    return each(table, index, [](auto t, auto i) {
      return vqtbl1q_u8(t, vandq_u8(i, vdupq_n_u8(0x8F)));
    });
  }

  static Mask and_masks(Mask a, Mask b) {
    return each(a, b, [](auto x, auto y) { return vandq_u8(x, y); });
  }
  static Mask and_nonzero8(Mask m, Vector v) {
    return each(m, v,
                [](auto x, auto y) { return vandq_u8(x, vtstq_u8(y, y)); });
  }
  static Mask or_masks(Mask a, Mask b) {
    return each(a, b, [](auto x, auto y) { return vorrq_u8(x, y); });
  }
  static Mask first_bytes(Mask m) {
    return and_masks(m, splat(vsetq_lane_u8(0xFF, vdupq_n_u8(0), 0)));
  }
  static Vector select(Mask m, Vector v) { return and_masks(m, v); }
  static Vector select_or(Mask m, Vector a, Vector b) {
    return or_masks(and_masks(m, a), b);
  }
  static Vector or_vectors(Vector a, Vector b) { return or_masks(a, b); }

  // Each byte keeps its bit of a byte's weight, and three rounds of pairwise
  // adds gather the 64 bits, as simdjson's NEON masks do (NEON has no
  // movemask).
  static std::uint64_t bits(const Mask (&masks)[2]) {
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128,
                                1, 2, 4, 8, 16, 32, 64, 128};
    const Vector low = and_masks(masks[0], splat(weights));
    const Vector high = and_masks(masks[1], splat(weights));
    const uint8x16_t all = vpaddq_u8(vpaddq_u8(low.half[0], low.half[1]),
                                     vpaddq_u8(high.half[0], high.half[1]));
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(all, all)), 0);
  }

  static Vector multiply_add_bytes(Vector a, Vector b) {
    return each(a, b, [](auto x, auto y) {
      return vpaddq_u16(vmull_u8(vget_low_u8(x), vget_low_u8(y)),
                        vmull_high_u8(x, y));
    });
  }
  static Vector multiply_add_words(Vector a, Vector b) {
    return each<int16x8_t>(a, b, [](auto x, auto y) {
      return vpaddq_s32(vmull_s16(vget_low_s16(x), vget_low_s16(y)),
                        vmull_high_s16(x, y));
    });
  }
  static Vector pack_words(Vector a, Vector b) {
    return each<int32x4_t>(a, b, [](auto x, auto y) {
      return vcombine_u16(vqmovun_s32(x), vqmovun_s32(y));
    });
  }
  static Vector multiply_low32(Vector a, Vector b) {
    return each<uint64x2_t>(a, b, [](auto x, auto y) {
      return vmull_u32(vmovn_u64(x), vmovn_u64(y));
    });
  }
  static Vector high_halves64(Vector v) {
    return each<uint64x2_t>(v, [](auto x) { return vshrq_n_u64(x, 32); });
  }
  static Vector add64(Vector a, Vector b) {
    return each<uint64x2_t>(a, b,
                            [](auto x, auto y) { return vaddq_u64(x, y); });
  }
  static Vector sum_bytes(Vector v) {
    return each(v,
                [](auto x) { return vpaddlq_u32(vpaddlq_u16(vpaddlq_u8(x))); });
  }
  static Vector interleave_low64(Vector a, Vector b) {
    return each<uint64x2_t>(a, b,
                            [](auto x, auto y) { return vzip1q_u64(x, y); });
  }
  static Vector interleave_high64(Vector a, Vector b) {
    return each<uint64x2_t>(a, b,
                            [](auto x, auto y) { return vzip2q_u64(x, y); });
  }

  static Wide_Mask low_bit_set64(Vector v) {
    return each<uint64x2_t>(
        v, [](auto x) { return vtstq_u64(x, vdupq_n_u64(1)); });
  }
  static Wide_Mask greater64(Vector a, Vector b) {
    return each<int64x2_t>(a, b,
                           [](auto x, auto y) { return vcgtq_s64(x, y); });
  }
  static Wide_Mask or_wide_masks(Wide_Mask a, Wide_Mask b) {
    return or_masks(a, b);
  }
  // The mask is all ones, -1, in each lane it holds: subtracting it adds one,
  // and negation flips the bits and adds one.
  static Vector increment_where(Wide_Mask m, Vector v) {
    return each<uint64x2_t>(v, m,
                            [](auto x, auto y) { return vsubq_u64(x, y); });
  }
  static Vector negate_where(Wide_Mask m, Vector v) {
    return increment_where(
        m, each(v, m, [](auto x, auto y) { return veorq_u8(x, y); }));
  }
  // The low 32 bits of each 64-bit lane, in order.
  static uint32x4_t narrowed(Vector v) {
    return vcombine_u32(vmovn_u64(std::bit_cast<uint64x2_t>(v.half[0])),
                        vmovn_u64(std::bit_cast<uint64x2_t>(v.half[1])));
  }
  static unsigned wide_bits(Wide_Mask m) {
    const uint32x4_t weights = {1, 2, 4, 8};
    return vaddvq_u32(vandq_u32(narrowed(m), weights));
  }
  static void store_narrowed(std::int32_t *to, Vector v) {
    vst1q_s32(to, vreinterpretq_s32_u32(narrowed(v)));
  }

  static Group load_group(const std::int32_t *from) { return vld1q_s32(from); }
  static Group subtract_groups(Group a, Group b) { return vsubq_s32(a, b); }
  static Group add_to_group(Group g, std::int32_t n) {
    return vaddq_s32(g, vdupq_n_s32(n));
  }
  static Vector group_bytes(Group g) {
    const int16x4_t words = vqmovn_s32(g);
    const int8x8_t cuts = vqmovn_s16(vcombine_s16(words, words));
    return splat(vcombine_s8(cuts, cuts));
  }
};

static_assert(Byte_Primitives<Neon_Bytes>);

} // namespace gap::detail::simd

#endif
