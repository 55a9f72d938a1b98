// A vector target's Run_Ops (plain_run_loop.h) built from its byte primitives
// (gap/simd/byte_primitives.h): the classification of a chunk and the
// conversion of a group of tokens, written once. A target's file includes its
// primitives, plain_run_loop.h and this file inside its target region, after
// every other header, and defines its TARGET_run_reader from them over a type
// of its own derived from the primitives in an unnamed namespace, so that the
// loop instantiated on it is the file's own, inlined as its static functions
// would be. Like plain_run_loop.h, it needs <array> and <bit> included before
// the region.
#ifndef GAPFIND_READ_PLAIN_RUN_OPS_H
#define GAPFIND_READ_PLAIN_RUN_OPS_H

#include "gap/simd/byte_primitives.h"

namespace gap::detail::plain_run {

template <simd::Byte_Primitives B> struct Vector_Run_Ops : B {
  using Vector = typename B::Vector;
  using Mask = typename B::Mask;
  using Bytes = std::array<char, B::bytes>;

  // Two vectors a group, each a token's 16-byte lane to a 128-bit lane.
  static constexpr std::size_t group_tokens = 2 * B::bytes / lane_bytes;

  // The vector whose byte i is byte(i).
  template <class Byte> static constexpr Bytes bytes_of(Byte byte) {
    Bytes table{};
    for (std::size_t i = 0; i != B::bytes; ++i) {
      table[i] = static_cast<char>(byte(i));
    }
    return table;
  }

  // In each 128-bit lane, `lane`'s bytes.
  static constexpr Bytes repeated(const char (&lane)[lane_bytes]) {
    return bytes_of([&](std::size_t i) { return lane[i % lane_bytes]; });
  }

  // A byte is in a set with distinct low nibbles when the table's byte at its
  // low nibble equals it, as simdjson finds white space: the shuffle gives 0
  // for a byte of 0x80 or above, which the table does not hold at index 0, and
  // the other table bytes match no byte below 0x80.
  static Mask in_set(Vector bytes, const Bytes &table) {
    return B::equal8(B::shuffle8(B::load(table.data()), bytes), bytes);
  }

  static constexpr char none = static_cast<char>(0x80);
  // Space at nibble 0, tab to carriage return at 9 to 13.
  static constexpr Bytes space_table =
      repeated({' ', none, none, none, none, none, none, none, none, '\t', '\n',
                '\v', '\f', '\r', none, none});
  static constexpr Bytes sign_table =
      repeated({none, none, none, none, none, none, none, none, none, none,
                none, '+', none, '-', none, none});

  // Bytes '0' to '9': below 10 once '0' is subtracted, unsigned.
  static Mask digits(Vector bytes) {
    return B::below8(B::subtract8(bytes, B::splat8('0')), 10);
  }

  static Chunk_Masks classify(const char *p) {
    constexpr std::size_t count = chunk_bytes / B::bytes;
    Mask digit[count];
    Mask space[count];
    Mask sign[count];
    Mask line_feed[count];
    for (std::size_t i = 0; i != count; ++i) {
      const Vector bytes = B::load(p + i * B::bytes);
      digit[i] = digits(bytes);
      space[i] = in_set(bytes, space_table);
      sign[i] = in_set(bytes, sign_table);
      line_feed[i] = B::equal8(bytes, B::splat8('\n'));
    }
    return {B::bits(digit), B::bits(space), B::bits(sign), B::bits(line_feed)};
  }

  // Flatten (plain_run_loop.h) where the primitives store the positions of a
  // mask's set bits at once: 16 bits of the mask at a time, each written as
  // a whole vector.
  static std::size_t flatten(std::uint64_t bits, std::int32_t offset,
                             std::int32_t *out) requires requires {
    B::store_positions(out, std::uint16_t{}, offset, 0);
  }
  {
    std::size_t written = 0;
    for (int quarter = 0; quarter != 4; ++quarter) {
      const auto lanes = static_cast<std::uint16_t>(bits >> (16 * quarter));
      B::store_positions(out + written, lanes, offset, quarter);
      written += static_cast<std::size_t>(std::popcount(unsigned{lanes}));
    }
    return written;
  }

  // What the 16-byte lanes of one vector, each ending at a token's last
  // digit, hold: in `fours`, each 32-bit lane the number its 4 bytes write,
  // counting only the digits in `after`, the bytes after the end of the token
  // before; in `flags`, 1 at a minus there, and 2 at byte 0 where it is a
  // digit there (a token too long for the lane). Only white space lies
  // between that end and the token, so its digits and sign are the digits
  // and the minus after it, without a search for the last byte that is not a
  // digit.
  struct Lanes {
    Vector fours;
    Vector flags;
  };

  template <bool long_tokens> static Lanes lanes(Vector bytes, Mask after) {
    const Vector digits = B::subtract8(bytes, B::splat8('0'));
    const Mask keep = B::and_masks(after, B::below8(digits, 10));
    const Vector pairs =
        B::multiply_add_bytes(B::select(keep, digits), B::splat16(1 << 8 | 10));
    const Vector minus = B::select(
        B::and_masks(after, B::equal8(bytes, B::splat8('-'))), B::splat8(1));
    const Vector fours =
        B::multiply_add_words(pairs, B::splat32(1 << 16 | 100));
    // With the bytes before the lanes examined too, a digit at byte 0 is not by
    // itself a fault.
    if constexpr (long_tokens) {
      return {fours, minus};
    } else {
      return {fours, B::select_or(B::first_bytes(keep), B::splat8(2), minus)};
    }
  }

  // For the tokens ending at ends[0, group_tokens), the bytes of their lanes
  // after the end before each, the even tokens' in `even` and the odd ones'
  // in `odd`: each lane's byte index of that end, saturated to a byte,
  // against 0-15. `reach`: how far before each end the 16 bytes looked at
  // end.
  struct Afters {
    Mask even;
    Mask odd;
  };

  static Afters afters(const std::int32_t *ends, int reach) {
    const Vector cuts = B::group_bytes(B::add_to_group(
        B::subtract_groups(B::load_group(ends - 1), B::load_group(ends)),
        reach));
    static constexpr Bytes indexes =
        bytes_of([](std::size_t i) { return i % lane_bytes; });
    // Lane i's bytes all 2i, or 2i + 1: the lane's token in cuts.
    static constexpr Bytes evens =
        bytes_of([](std::size_t i) { return 2 * (i / lane_bytes); });
    static constexpr Bytes odds =
        bytes_of([](std::size_t i) { return 2 * (i / lane_bytes) + 1; });
    const Vector index = B::load(indexes.data());
    return {B::greater8(index, B::shuffle8(cuts, B::load(evens.data()))),
            B::greater8(index, B::shuffle8(cuts, B::load(odds.data())))};
  }

  // The flags of the 16 bytes before lanes, for the digits of their tokens
  // there, in `after`: 1 at a minus, 2 at a digit other than zero (the value
  // is out of range), and 2 at byte 0 where it is a digit (a token too long
  // for these bytes too).
  static Vector prefix_flags(Vector bytes, Mask after) {
    const Vector digits = B::subtract8(bytes, B::splat8('0'));
    const Mask keep = B::and_masks(after, B::below8(digits, 10));
    const Mask faults =
        B::or_masks(B::and_nonzero8(keep, digits), B::first_bytes(keep));
    const Vector minus = B::select(
        B::and_masks(after, B::equal8(bytes, B::splat8('-'))), B::splat8(1));
    return B::select_or(faults, B::splat8(2), minus);
  }

  // Multiply-adds combine the fours into eights and the two eights of a lane
  // in 64 bits. No branch on a token's length or sign: all go the same way.
  // The even tokens go to one vector and the odd ones to the other, so that
  // the packing of the two leaves the values in order.
  //
  // With `long_tokens`, the 16 bytes before each lane are looked at too, so
  // that a token of up to 32 bytes is read whole where only zeros (and its
  // sign) lie before its last 16 digits.
  template <bool long_tokens>
  static unsigned convert_lanes(const char *p, const std::int32_t *ends,
                                Value *out) {
    const Afters after = afters(ends, lane_bytes);
    Lanes even = lanes<long_tokens>(
        B::template load_lanes<2>(p - lane_bytes, ends), after.even);
    Lanes odd = lanes<long_tokens>(
        B::template load_lanes<2>(p - lane_bytes, ends + 1), after.odd);
    if constexpr (long_tokens) {
      const Afters before = afters(ends, long_reach);
      even.flags = B::or_vectors(
          even.flags,
          prefix_flags(B::template load_lanes<2>(p - long_reach, ends),
                       before.even));
      odd.flags = B::or_vectors(
          odd.flags,
          prefix_flags(B::template load_lanes<2>(p - long_reach, ends + 1),
                       before.odd));
    }
    const Vector eights = B::multiply_add_words(
        B::pack_words(even.fours, odd.fours), B::splat32(1 << 16 | 10000));
    const Vector magnitudes =
        B::add64(B::multiply_low32(eights, B::splat64(100000000)),
                 B::high_halves64(eights));
    // The flags of each token summed into its 64-bit lane, in the order of
    // the magnitudes: 1 for a minus, 2 or more for a token too long.
    const Vector even_sums = B::sum_bytes(even.flags);
    const Vector odd_sums = B::sum_bytes(odd.flags);
    const Vector flags = B::add64(B::interleave_low64(even_sums, odd_sums),
                                  B::interleave_high64(even_sums, odd_sums));
    const Vector one = B::splat64(1);
    const auto minus = B::low_bit_set64(flags);
    // The limit grows by one for a minus.
    const Vector limit = B::increment_where(
        minus, B::splat64(static_cast<std::int64_t>(largest_positive)));
    const auto refused = B::or_wide_masks(B::greater64(magnitudes, limit),
                                          B::greater64(flags, one));
    B::store_narrowed(out, B::negate_where(minus, magnitudes));
    return B::wide_bits(refused);
  }
};

} // namespace gap::detail::plain_run

#endif
