// What a target's file of primitives offers on vectors of 32-bit lanes: the
// one concept every target's primitives are checked by. The networks, sorts
// and merges built from them are written once, in the rooms that own them.
#ifndef GAPFIND_SIMD_PRIMITIVES_H
#define GAPFIND_SIMD_PRIMITIVES_H

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gap/simd/cpu_features.h"

namespace gap::detail::simd {

// A target's primitives, S, on S::Vector, S::lanes lanes of std::int32_t (a
// power of two, at least 4), which run where the processor has S::needs:
// - load, store: a whole vector;
// - load_first(from, count, fill), store_first(to, v, count): the first
//   `count` lanes (at most lanes); the loaded lanes past the count hold
//   `fill`, and neither touches memory past the count;
// - load_tail(from, count, fill): from[0, count) to the first lanes, the rest
//   `fill`, read as one whole vector ending at from + count;
// - store_tail(to, before, v, count): v's first `count` lanes to
//   to[0, count), written as one whole vector ending at to + count whose
//   first lanes - count are the last lanes of `before`;
// - min, max: lane by lane, signed; min_unsigned: the lanes as unsigned;
// - subtract: a - b lane by lane, wrapping;
// - swap_lanes<mask>(v): lane i takes lane i ^ mask (mask below lanes);
// - blend_upper<distance>(a, b): lane i from b where i & distance, else from
//   a (distance a power of two below lanes);
// - pair_split<distance>(a, b), pair_join<descending>(a, b, low, high): the
//   transposes of a merge of two vectors. Called on (low, high), holding
//   places [0, lanes) and [lanes, 2 * lanes), with distance lanes / 2 and then
//   each half of it down to 1, each pair_split leaves in lane i of a and of b
//   two places `distance` apart, the lower in a, whatever was exchanged
//   between a and b lane by lane before it; pair_join then puts the places
//   back in order, the lower lanes of them in low ascending, the upper in high
//   ascending or, if asked, descending.
template <class S>
concept Primitives = std::copyable<typename S::Vector> &&
    requires(const std::int32_t *from, std::int32_t *to, typename S::Vector v,
             typename S::Vector &a, typename S::Vector &b, std::size_t count,
             std::int32_t fill) {
  requires S::lanes >= 4 && (S::lanes & (S::lanes - 1)) == 0;
  { S::needs } -> std::convertible_to<Cpu_Features>;
  { S::load(from) } -> std::same_as<typename S::Vector>;
  { S::store(to, v) } -> std::same_as<void>;
  { S::load_first(from, count, fill) } -> std::same_as<typename S::Vector>;
  { S::store_first(to, v, count) } -> std::same_as<void>;
  { S::load_tail(from, count, fill) } -> std::same_as<typename S::Vector>;
  { S::store_tail(to, v, v, count) } -> std::same_as<void>;
  { S::min(v, v) } -> std::same_as<typename S::Vector>;
  { S::max(v, v) } -> std::same_as<typename S::Vector>;
  { S::min_unsigned(v, v) } -> std::same_as<typename S::Vector>;
  { S::subtract(v, v) } -> std::same_as<typename S::Vector>;
  { S::template swap_lanes<1>(v) } -> std::same_as<typename S::Vector>;
  {
    S::template swap_lanes<S::lanes - 1>(v)
    } -> std::same_as<typename S::Vector>;
  { S::template blend_upper<1>(v, v) } -> std::same_as<typename S::Vector>;
  {
    S::template blend_upper<S::lanes / 2>(v, v)
    } -> std::same_as<typename S::Vector>;
  { S::template pair_split<1>(a, b) } -> std::same_as<void>;
  { S::template pair_split<S::lanes / 2>(a, b) } -> std::same_as<void>;
  { S::template pair_join<false>(v, v, a, b) } -> std::same_as<void>;
  { S::template pair_join<true>(v, v, a, b) } -> std::same_as<void>;
};

// function(n), n a std::integral_constant equal to count (1 to 4): for the
// instructions of 4 lanes that take a count of lanes as an immediate.
template <class Function>
decltype(auto) with_count_of_four(std::size_t count, Function &&function) {
  switch (count) {
  case 1:
    return function(std::integral_constant<std::size_t, 1>{});
  case 2:
    return function(std::integral_constant<std::size_t, 2>{});
  case 3:
    return function(std::integral_constant<std::size_t, 3>{});
  default:
    return function(std::integral_constant<std::size_t, 4>{});
  }
}

} // namespace gap::detail::simd

#endif
