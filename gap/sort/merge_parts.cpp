// The scalar pieces the vector merge kernels share: where to split a merge into
// independent parts, and how to finish each part.
#include <algorithm>
#include <cstddef>

#include "gap/sort/merge_parts.h"
#include "gap/sort/merge_scalar.h"

namespace gap::detail {

// Binary search on a, the count taken from the left: a is too small while
// left[a] is below right[taken - a - 1], the last right value it would take.
// The test is false from some a on, and the first such a splits the merge:
// every value taken is at most every value left behind.
std::size_t split_point(const Value *left, std::size_t left_count,
                        const Value *right, std::size_t right_count,
                        std::size_t taken) {
  std::size_t low = taken > right_count ? taken - right_count : 0;
  std::size_t high = std::min(taken, left_count);
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (left[middle] < right[taken - middle - 1]) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// Runs of any lengths, in rounds of as many merge steps as the shorter run
// has values left. Of two equal values the left goes first, the right run
// being the steps' first (equal values are indistinguishable, so the output
// is the scalar merge's): the kernels pass their few kept values as the left
// run, which then ends at the first value of the long right run equal to
// its last, and the rest is a copy instead of a step per value.
void merge_rest(const Value *left, std::size_t left_count, const Value *right,
                std::size_t right_count, Value *out) {
  const Value *const left_end = left + left_count;
  const Value *const right_end = right + right_count;
  while (left != left_end && right != right_end) {
    const auto steps =
        static_cast<std::size_t>(std::min(left_end - left, right_end - right));
    merge_steps(right, left, out, steps);
  }
  out = std::copy(left, left_end, out);
  std::copy(right, right_end, out);
}

} // namespace gap::detail
