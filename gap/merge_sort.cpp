// Top-down merge sort: each call copies its two halves out of the caller's
// array, sorts each copy by calling itself, and merges them back.
#include <algorithm>
#include <cstddef>
#include <memory>

#include "gap/gap.h"

namespace gap {
namespace detail {

// Scratch values that sorting `count` values needs along its deepest path:
// each call holds its two halves (count values) while the larger, right half
// recurses, so need(n) = n + need(ceil(n / 2)), need(1) = 0; about 2 * count.
std::size_t scratch_needed(std::size_t count) {
  std::size_t total = 0;
  while (count > 1) {
    total += count;
    count -= count / 2;
  }
  return total;
}

// Merges the ascending runs left[0, left_count) and right[0, right_count)
// into out[0, left_count + right_count). On equal values the right run's
// element goes first. `out` must not overlap either run.
void merge(const Value *left, std::size_t left_count, const Value *right,
           std::size_t right_count, Value *out) {
  std::size_t i = 0;
  std::size_t j = 0;
  // Branch-free: which run supplies the next element is a coin toss on random
  // input, so a branch on it would be mispredicted half the time; selecting
  // the value and advancing both indexes by the comparison's result compiles
  // to conditional moves instead.
  while (i < left_count && j < right_count) {
    const Value l = left[i];
    const Value r = right[j];
    const bool take_left = l < r;
    *out++ = take_left ? l : r;
    i += static_cast<std::size_t>(take_left);
    j += static_cast<std::size_t>(!take_left);
  }
  out = std::copy(right + j, right + right_count, out);
  std::copy(left + i, left + left_count, out);
}

// Sorts values[0, count) ascending. `scratch` holds at least
// scratch_needed(count) values that this call may overwrite; the halves of
// this call live at its start and the recursive calls use what follows.
void merge_sort(Value *values, std::size_t count, Value *scratch) {
  if (count < 2) {
    return;
  }
  const std::size_t left_count = count / 2;
  const std::size_t right_count = count - left_count;
  Value *const left = scratch;
  Value *const right = scratch + left_count;
  std::copy(values, values + count, scratch);
  merge_sort(left, left_count, scratch + count);
  merge_sort(right, right_count, scratch + count);
  merge(left, left_count, right, right_count, values);
}

} // namespace detail

void Merge_Sort(Value *values, std::int32_t count) {
  if (count < 2) {
    return;
  }
  const auto size = static_cast<std::size_t>(count);
  const std::unique_ptr<Value[]> scratch(
      new Value[detail::scratch_needed(size)]);
  detail::merge_sort(values, size, scratch.get());
}

} // namespace gap
