// The foot of Merge_Sort in vector registers: a block of at most block_max
// values is sorted by a bitonic merge sort, the same merge sort with its
// merges run as networks. It is a template over the Ops type of the merge
// network (merge_network.h), which supplies one more operation:
//   sort_lanes(v)              v's lanes ascending.
// A kernel includes this file inside its target region, as it does the
// merge network, and for the same reason.
#ifndef GAPFIND_SORT_BLOCK_NETWORK_H
#define GAPFIND_SORT_BLOCK_NETWORK_H

#include <cstddef>

#include "gap/gap.h"
#include "gap/sort/merge_kernel.h"
#include "gap/sort/merge_network.h"

namespace gap::detail::network {

// Sorts the bitonic sequence of `count` vectors from v[first] (count a power
// of two): compare-exchanges at distances of count / 2 vectors down to one,
// the smaller values to the lower vector, then each vector by the network of
// its lanes. Equal values are alike, so where they go does not matter. Every
// index is known at compile time, so the vectors stay in registers.
template <class Ops, std::size_t first, std::size_t count, std::size_t size>
inline void sort_bitonic_vectors(typename Ops::Vector (&v)[size]) {
  for (std::size_t distance = count / 2; distance != 0; distance /= 2) {
    for (std::size_t group = first; group != first + count;
         group += 2 * distance) {
      for (std::size_t i = group; i != group + distance; ++i) {
        const typename Ops::Vector low = Ops::min(v[i], v[i + distance]);
        v[i + distance] = Ops::max(v[i], v[i + distance]);
        v[i] = low;
      }
    }
  }
  for (std::size_t i = first; i != first + count; ++i) {
    v[i] = Ops::sort_bitonic(v[i]);
  }
}

// Merges the ascending runs v[first, first + width) and
// v[first + width, first + 2 * width), each of `width` vectors, into one.
// Read against the second run reversed, the two make a bitonic sequence; one
// compare-exchange level splits it into a lower and an upper bitonic half,
// every value of the lower at most every value of the upper.
template <class Ops, std::size_t first, std::size_t width, std::size_t size>
inline void merge_vectors(typename Ops::Vector (&v)[size]) {
  typename Ops::Vector upper[width];
  for (std::size_t i = 0; i != width; ++i) {
    const typename Ops::Vector mirror =
        Ops::reverse(v[first + 2 * width - 1 - i]);
    upper[i] = Ops::max(v[first + i], mirror);
    v[first + i] = Ops::min(v[first + i], mirror);
  }
  for (std::size_t i = 0; i != width; ++i) {
    v[first + width + i] = upper[i];
  }
  sort_bitonic_vectors<Ops, first, width>(v);
  sort_bitonic_vectors<Ops, first + width, width>(v);
}

// Merges every pair of neighbouring runs of `width` vectors from v[first]
// on, then the runs twice as long, until the `size` vectors are one run.
template <class Ops, std::size_t width, std::size_t first, std::size_t size>
inline void merge_runs(typename Ops::Vector (&v)[size]) {
  if constexpr (width >= size) {
    return;
  } else if constexpr (first == size) {
    merge_runs<Ops, 2 * width, 0>(v);
  } else {
    merge_vectors<Ops, first, width>(v);
    merge_runs<Ops, width, first + 2 * width>(v);
  }
}

// Sorts values[0, count), count at most size * lanes, in `size` vectors. The
// lanes past the count are network_padding, whose memory is neither read nor
// written: being the largest value, they sort to the end.
template <class Ops, std::size_t size>
void sort_vectors(Value *values, std::size_t count) {
  constexpr std::size_t lanes = Ops::lanes;
  typename Ops::Vector v[size];
  for (std::size_t i = 0; i != size; ++i) {
    const std::size_t start = i * lanes < count ? i * lanes : count;
    const std::size_t rest = count - start;
    v[i] = Ops::sort_lanes(
        Ops::load_first(values + start, rest < lanes ? rest : lanes));
  }
  merge_runs<Ops, 1, 0>(v);
  for (std::size_t i = 0; i != size; ++i) {
    const std::size_t start = i * lanes < count ? i * lanes : count;
    const std::size_t rest = count - start;
    Ops::store_first(values + start, v[i], rest < lanes ? rest : lanes);
  }
}

// A block sort (see Block_Function), in the fewest vectors that hold the
// count: a power of two of them, `size` or more.
template <class Ops, std::size_t size = 1>
void sort_block(Value *values, std::size_t count) {
  constexpr std::size_t block_vectors = block_max / Ops::lanes;
  static_assert(block_max % Ops::lanes == 0 &&
                    (block_vectors & (block_vectors - 1)) == 0,
                "a block is a power of two of whole vectors");
  if constexpr (size < block_vectors) {
    if (count > size * Ops::lanes) {
      sort_block<Ops, 2 * size>(values, count);
      return;
    }
  }
  sort_vectors<Ops, size>(values, count);
}

} // namespace gap::detail::network

#endif
