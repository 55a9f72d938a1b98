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

// Runs of any lengths, in rounds: the right values below the left's next,
// then the left values up to the right's next, each a plain copy found by
// binary search, then as many merge steps as the shorter run has values
// left. On input in order a run's values come in long stretches, which
// stepped would each wait on the one before. Of two equal values the left
// goes first, the right run being the steps' first (equal values are
// indistinguishable, so the output is the scalar merge's): the kernels pass
// their few kept values as the left run, which then ends at the first value
// of the long right run equal to its last, and the rest is a copy.
void merge_rest(const Value *left, std::size_t left_count, const Value *right,
                std::size_t right_count, Value *out) {
  const Value *const left_end = left + left_count;
  const Value *const right_end = right + right_count;
  while (left != left_end && right != right_end) {
    const Value *const below = std::lower_bound(right, right_end, *left);
    out = std::copy(right, below, out);
    right = below;
    if (right == right_end) {
      break;
    }
    const Value *const up_to = std::upper_bound(left, left_end, *right);
    out = std::copy(left, up_to, out);
    left = up_to;
    const auto steps =
        static_cast<std::size_t>(std::min(left_end - left, right_end - right));
    merge_steps(right, left, out, steps);
  }
  out = std::copy(left, left_end, out);
  std::copy(right, right_end, out);
}

} // namespace gap::detail
