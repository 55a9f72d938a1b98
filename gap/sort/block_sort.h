// The block sort, where Merge_Sort's recursion ends, in vector registers: a
// block of at most block_max values is sorted by a bitonic merge sort (the same
// merge sort, its merges run as networks), and the halves of a call of at most
// small_merge_max values are merged by the last of those networks, both held in
// vectors. A template over a target's Lane_Network (lane_network.h); a kernel
// includes this file inside its target region, as it does large_merge.h, for
// the same reason.
#ifndef GAPFIND_SORT_BLOCK_SORT_H
#define GAPFIND_SORT_BLOCK_SORT_H

#include <cstddef>
#include <type_traits>
#include <utility>

#include "gap/base.h"
#include "gap/sort/kernel.h"
#include "gap/sort/large_merge.h"

namespace gap::detail::network {

// Calls function(i) for each i in [0, count), i a compile-time constant: the
// networks index their vectors by it, and only constant indexes keep the
// vectors in registers (a loop the compiler leaves rolled keeps them in
// memory).
template <std::size_t count, class Function>
inline void unrolled(Function &&function) {
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    (function(std::integral_constant<std::size_t, i>{}), ...);
  }
  (std::make_index_sequence<count>{});
}

// The smaller values of a and b lane by lane to a, the larger to b.
template <class Ops>
inline void exchange_vectors(typename Ops::Vector &a, typename Ops::Vector &b) {
  const typename Ops::Vector low = Ops::min(a, b);
  b = Ops::max(a, b);
  a = low;
}

// Sorts the bitonic sequence of `count` vectors from v[first] (count a power of
// two): compare-exchanges at a distance of count / 2 vectors, smaller values to
// the lower vector, leave two bitonic halves, every value of the lower at most
// every value of the upper; each half is sorted the same way, two vectors
// together as the merge sorts its halves, and a single vector by its lane
// network. Equal values are indistinguishable, so their order does not matter.
template <class Ops, std::size_t first, std::size_t count, std::size_t size>
inline void sort_bitonic_vectors(typename Ops::Vector (&v)[size]) {
  if constexpr (count == 1) {
    v[first] = Ops::sort_bitonic(v[first]);
  } else if constexpr (count == 2) {
    exchange_vectors<Ops>(v[first], v[first + 1]);
    Ops::template sort_bitonic_pair<false>(v[first], v[first + 1]);
  } else {
    constexpr std::size_t half = count / 2;
    unrolled<half>([&](std::size_t i) {
      exchange_vectors<Ops>(v[first + i], v[first + half + i]);
    });
    sort_bitonic_vectors<Ops, first, half>(v);
    sort_bitonic_vectors<Ops, first + half, half>(v);
  }
}

// Merges the ascending runs v[first, first + width) and
// v[first + width, first + 2 * width), each of `width` vectors, into one.
// Read against the second run reversed, the two make a bitonic sequence; one
// compare-exchange level splits it into a lower and an upper bitonic half,
// every value of the lower at most every value of the upper; two single
// vectors are sorted together.
template <class Ops, std::size_t first, std::size_t width, std::size_t size>
inline void merge_vectors(typename Ops::Vector (&v)[size]) {
  typename Ops::Vector upper[width];
  unrolled<width>([&](std::size_t i) {
    const typename Ops::Vector mirror =
        Ops::reverse(v[first + 2 * width - 1 - i]);
    upper[i] = Ops::max(v[first + i], mirror);
    v[first + i] = Ops::min(v[first + i], mirror);
  });
  unrolled<width>([&](std::size_t i) { v[first + width + i] = upper[i]; });
  if constexpr (width == 1) {
    Ops::template sort_bitonic_pair<false>(v[first], v[first + 1]);
  } else {
    sort_bitonic_vectors<Ops, first, width>(v);
    sort_bitonic_vectors<Ops, first + width, width>(v);
  }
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

// Loads from[0, count), count at most width * lanes, into the `width` vectors
// from v[first]. Lanes past the count are network_padding, not read from
// memory: as the largest value they sort to the end. A vector after the first
// in which the count ends is loaded whole, ending at the count, and shifted: a
// masked load of memory that masked stores have just written waits for them to
// retire.
template <class Ops, std::size_t first, std::size_t width, std::size_t size>
inline void load_values(typename Ops::Vector (&v)[size], const Value *from,
                        std::size_t count) {
  constexpr std::size_t lanes = Ops::lanes;
  unrolled<width>([&](std::size_t i) {
    if ((i + 1) * lanes <= count) {
      v[first + i] = Ops::load(from + i * lanes);
    } else if (i * lanes < count) {
      v[first + i] = i == 0
                         ? Ops::load_first(from, count)
                         : Ops::load_tail(from + i * lanes, count - i * lanes);
    } else {
      v[first + i] = Ops::load_first(from, 0);
    }
  });
}

// Stores the first `count` values of the `width` vectors from v[first] to
// to[0, count), writing nothing past it: whole vectors whole, and the last
// partial one as a whole vector ending at the count, which rewrites the
// previous vector's last values; only a count below one vector is stored lane
// by lane. The branches depend on the count alone, which repeats across a level
// of the recursion.
template <class Ops, std::size_t first, std::size_t width, std::size_t size>
inline void store_values(Value *to, const typename Ops::Vector (&v)[size],
                         std::size_t count) {
  constexpr std::size_t lanes = Ops::lanes;
  unrolled<width>([&](std::size_t i) {
    if ((i + 1) * lanes <= count) {
      Ops::store(to + i * lanes, v[first + i]);
    } else if (i == 0) {
      Ops::store_first(to, v[first], count);
    } else if (i * lanes < count) {
      Ops::store_tail(to + i * lanes, v[first + i - 1], v[first + i],
                      count - i * lanes);
    }
  });
}

// Sorts values[0, count), count at most size * lanes, in `size` vectors;
// the padding past the count is not written back. The values the count
// leaves in the last vector are at most last_group, so the lanes past its
// first group are padding, already in order: its lanes are sorted only in
// groups of last_group.
template <class Ops, std::size_t size, std::size_t last_group>
void sort_vectors(Value *values, std::size_t count) {
  typename Ops::Vector v[size];
  load_values<Ops, 0, size>(v, values, count);
  unrolled<size>([&](auto i) {
    constexpr std::size_t group =
        decltype(i)::value + 1 == size ? last_group : Ops::lanes;
    v[i] = Ops::template sort_lanes<group>(v[i]);
  });
  merge_runs<Ops, 1, 0>(v);
  store_values<Ops, 0, size>(values, v, count);
}

// A block sort (see Block_Function) in the fewest vectors that hold the count:
// a power of two of them, `size` or more, the last one's lanes sorted in groups
// no larger than its values need, down to a quarter of a vector. Halving leaves
// blocks of any count, and a whole-vector network that sorts a few values
// spends most of its levels on padding: at 10^7 values the blocks hold
// 19 or 20.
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
  constexpr std::size_t lanes = Ops::lanes;
  const std::size_t last = count - (size - 1) * lanes;
  if (last <= lanes / 4) {
    sort_vectors<Ops, size, (lanes / 4 < 2 ? 2 : lanes / 4)>(values, count);
  } else if (last <= lanes / 2) {
    sort_vectors<Ops, size, lanes / 2>(values, count);
  } else {
    sort_vectors<Ops, size, lanes>(values, count);
  }
}

// Merges left[0, left_count) and right[0, right_count), each of at most
// width * lanes values, in 2 * width vectors: each run padded to `width`
// vectors, the two merged as the block sort merges its runs. Equal values are
// indistinguishable, so which run's goes first does not matter. Runs already in
// order (one wholly at most the other) are stored one after the other instead:
// on ascending or descending input every merge is such, on random input almost
// none, so the branch predicts well.
template <class Ops, std::size_t width>
void merge_in_vectors(const Value *left, std::size_t left_count,
                      const Value *right, std::size_t right_count, Value *out) {
  typename Ops::Vector v[2 * width];
  load_values<Ops, 0, width>(v, left, left_count);
  load_values<Ops, width, width>(v, right, right_count);
  if (left_count != 0 && right_count != 0) {
    if (left[left_count - 1] <= right[0]) {
      store_values<Ops, 0, width>(out, v, left_count);
      store_values<Ops, width, width>(out + left_count, v, right_count);
      return;
    }
    if (right[right_count - 1] <= left[0]) {
      store_values<Ops, width, width>(out, v, right_count);
      store_values<Ops, 0, width>(out + right_count, v, left_count);
      return;
    }
  }
  merge_vectors<Ops, 0, width>(v);
  store_values<Ops, 0, 2 * width>(out, v, left_count + right_count);
}

// A small merge (see Merge_Kernel::merge_small) in the fewest vectors that hold
// the longer run: a power of two of them, `width` or more.
template <class Ops, std::size_t width = 1>
void merge_small(const Value *left, std::size_t left_count, const Value *right,
                 std::size_t right_count, Value *out) {
  constexpr std::size_t run_max = small_merge_max / 2;
  static_assert(run_max % Ops::lanes == 0, "a run is whole vectors");
  const std::size_t longer =
      left_count < right_count ? right_count : left_count;
  if constexpr (width * Ops::lanes < run_max) {
    if (longer > width * Ops::lanes) {
      merge_small<Ops, 2 * width>(left, left_count, right, right_count, out);
      return;
    }
  }
  merge_in_vectors<Ops, width>(left, left_count, right, right_count, out);
}

} // namespace gap::detail::network

#endif
