// What a target's file of byte primitives offers the run reader: the one
// concept they are checked by. The classification of a chunk and the
// conversion of a group of tokens are written once over them, in the reader
// (gap/read/plain_run_ops.h).
#ifndef GAPFIND_SIMD_BYTE_PRIMITIVES_H
#define GAPFIND_SIMD_BYTE_PRIMITIVES_H

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "gap/simd/cpu_features.h"

namespace gap::detail::simd {

// A 128-bit lane's bytes.
inline constexpr std::size_t lane_width = 16;

// A target's byte primitives, B, on B::Vector, B::bytes bytes (16, 32 or 64)
// read as bytes, 16-, 32- or 64-bit lanes as each function says, which run
// where the processor has B::needs. Wherever a function works "in each
// 128-bit lane", the vector is lanes of 16 bytes side by side, as x86's byte
// shuffles and packs see it. B::Mask is what a compare of bytes gives, bytes
// of all ones or a bit a byte; B::Wide_Mask that of 64-bit lanes. B::Group
// holds a group's 32-bit token ends, as many as two vectors hold 16-byte lanes
// (B::bytes / 8).
// - trailing_zeros: std::countr_zero, 64 for 0, without a branch;
// - load(from): B::bytes bytes; load_lanes<stride>(base, offsets): lane i of
//   16 bytes from base + offsets[stride * i];
// - splat8, splat16, splat32, splat64: every lane of that width the value;
// - subtract8, equal8, greater8 (signed), below8(v, n) (unsigned v < n):
//   byte by byte;
// - shuffle8(table, index): in each 128-bit lane, byte i is table's byte at
//   index's byte i's low nibble, or 0 where that byte is 0x80 or above
//   (x86's pshufb);
// - and_masks, or_masks, first_bytes (byte 0 of each 128-bit lane only): on
//   masks; and_nonzero8(m, v): m's bytes where v's byte is not 0; select(m, v):
//   v's bytes where m, 0 elsewhere; select_or(m, a, b): a's bytes where m, b's
//   elsewhere, b being 0 where m; or_vectors: bitwise;
// - bits(masks): the masks of the 64 / B::bytes vectors of a 64-byte chunk,
//   in order, as one 64-bit word, bit i for byte i;
// - multiply_add_bytes(a, b): each 16-bit lane a's two bytes times b's,
//   added (a's bytes and the sums below 2^15); multiply_add_words(a, b):
//   each 32-bit lane a's two 16-bit lanes times b's, added, signed;
// - pack_words(a, b): in each 128-bit lane, a's 32-bit lanes then b's, each
//   cut to 16 bits (the values fit);
// - multiply_low32(a, b): each 64-bit lane the product of a's and b's low 32
//   bits; high_halves64: each 64-bit lane's high 32 bits; add64;
// - sum_bytes: each 64-bit lane the sum of its 8 bytes;
// - interleave_low64, interleave_high64: in each 128-bit lane, the low (high)
//   64 bits of a, then those of b;
// - low_bit_set64, greater64 (signed), or_wide_masks: on 64-bit lanes;
//   increment_where(m, v), negate_where(m, v): v's lanes plus one or negated
//   where m; wide_bits(m): bit i for 64-bit lane i;
// - store_narrowed(to, v): the low 32 bits of each 64-bit lane to
//   to[0, B::bytes / 8);
// - load_group, subtract_groups, add_to_group: a group's ends;
//   group_bytes(g): in every 128-bit lane, byte k g's lane k saturated to a
//   signed byte.
// A target may also offer store_positions(to, bits, offset, quarter): for each
// set bit i of the 16 `bits`, lowest first, offset + 16 * quarter + i to `to`,
// writing 16 values whatever the count; the reader then finds its token ends
// by it.
template <class B>
concept Byte_Primitives = std::copyable<typename B::Vector> &&
    std::copyable<typename B::Mask> && std::copyable<typename B::Wide_Mask> &&
    std::copyable<typename B::Group> &&
    requires(const char *from, const std::int32_t *offsets, std::int32_t *to,
             typename B::Vector v, typename B::Mask m, typename B::Wide_Mask w,
             typename B::Group g,
             const typename B::Mask (&masks)[64 / B::bytes]) {
  requires B::bytes % lane_width == 0 && B::bytes <= 64 && 64 % B::bytes == 0;
  { B::needs } -> std::convertible_to<Cpu_Features>;
  { B::trailing_zeros(std::uint64_t{}) } -> std::same_as<int>;
  { B::load(from) } -> std::same_as<typename B::Vector>;
  {
    B::template load_lanes<2>(from, offsets)
    } -> std::same_as<typename B::Vector>;
  { B::splat8(char{}) } -> std::same_as<typename B::Vector>;
  { B::splat16(std::int16_t{}) } -> std::same_as<typename B::Vector>;
  { B::splat32(std::int32_t{}) } -> std::same_as<typename B::Vector>;
  { B::splat64(std::int64_t{}) } -> std::same_as<typename B::Vector>;
  { B::subtract8(v, v) } -> std::same_as<typename B::Vector>;
  { B::equal8(v, v) } -> std::same_as<typename B::Mask>;
  { B::greater8(v, v) } -> std::same_as<typename B::Mask>;
  { B::below8(v, char{}) } -> std::same_as<typename B::Mask>;
  { B::shuffle8(v, v) } -> std::same_as<typename B::Vector>;
  { B::and_masks(m, m) } -> std::same_as<typename B::Mask>;
  { B::and_nonzero8(m, v) } -> std::same_as<typename B::Mask>;
  { B::or_masks(m, m) } -> std::same_as<typename B::Mask>;
  { B::first_bytes(m) } -> std::same_as<typename B::Mask>;
  { B::select(m, v) } -> std::same_as<typename B::Vector>;
  { B::select_or(m, v, v) } -> std::same_as<typename B::Vector>;
  { B::or_vectors(v, v) } -> std::same_as<typename B::Vector>;
  { B::bits(masks) } -> std::same_as<std::uint64_t>;
  { B::multiply_add_bytes(v, v) } -> std::same_as<typename B::Vector>;
  { B::multiply_add_words(v, v) } -> std::same_as<typename B::Vector>;
  { B::pack_words(v, v) } -> std::same_as<typename B::Vector>;
  { B::multiply_low32(v, v) } -> std::same_as<typename B::Vector>;
  { B::high_halves64(v) } -> std::same_as<typename B::Vector>;
  { B::add64(v, v) } -> std::same_as<typename B::Vector>;
  { B::sum_bytes(v) } -> std::same_as<typename B::Vector>;
  { B::interleave_low64(v, v) } -> std::same_as<typename B::Vector>;
  { B::interleave_high64(v, v) } -> std::same_as<typename B::Vector>;
  { B::low_bit_set64(v) } -> std::same_as<typename B::Wide_Mask>;
  { B::greater64(v, v) } -> std::same_as<typename B::Wide_Mask>;
  { B::or_wide_masks(w, w) } -> std::same_as<typename B::Wide_Mask>;
  { B::increment_where(w, v) } -> std::same_as<typename B::Vector>;
  { B::negate_where(w, v) } -> std::same_as<typename B::Vector>;
  { B::wide_bits(w) } -> std::same_as<unsigned>;
  { B::store_narrowed(to, v) } -> std::same_as<void>;
  { B::load_group(offsets) } -> std::same_as<typename B::Group>;
  { B::subtract_groups(g, g) } -> std::same_as<typename B::Group>;
  { B::add_to_group(g, std::int32_t{}) } -> std::same_as<typename B::Group>;
  { B::group_bytes(g) } -> std::same_as<typename B::Vector>;
};

} // namespace gap::detail::simd

#endif
