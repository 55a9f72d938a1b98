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

// Sorts values[0, 2) as a call with count 2 does: its halves are the single
// values a and b, and the merge takes a first only when a < b, so equal
// values go right first. Held in registers, the halves cost no copy and the
// calls with count 1 no call. Branch-free for the reason merge() is.
void sort_two(Value *values) {
  const Value a = values[0];
  const Value b = values[1];
  const bool take_a = a < b;
  values[0] = take_a ? a : b;
  values[1] = take_a ? b : a;
}

// Sorts values[0, 3) as a call with count 3 does: the left half {a}, the
// right half {b, c} sorted as a call with count 2 sorts it, then the merge:
// a goes first only when a < b, and b, c follow; otherwise b goes first and
// a merges with c. Equal values go right first. As b <= c, the second place
// is max(b, min(a, c)) and the third max(a, c) either way, so every place is
// a select of two values: conditional moves, branch-free like sort_two.
void sort_three(Value *values) {
  const Value a = values[0];
  const Value x = values[1];
  const Value y = values[2];
  const Value b = x < y ? x : y;
  const Value c = x < y ? y : x;
  const Value a_or_c = a < c ? a : c;
  values[0] = a < b ? a : b;
  values[1] = b < a_or_c ? a_or_c : b;
  values[2] = a < c ? c : a;
}

// Sorts values[0, count) as a call with that count does: from 4 up by
// merge_sort, 3 and 2 in registers, and below 2 by returning at once. It is
// inlined where merge_sort recurses, so the smallest calls cost no call.
void sort_part(Value *values, std::size_t count, Value *scratch);

// Sorts values[0, count) ascending, count >= 4. `scratch` holds at least
// scratch_needed(count) values that this call may overwrite; the halves of
// this call live at its start and the recursive calls use what follows.
void merge_sort(Value *values, std::size_t count, Value *scratch) {
  const std::size_t left_count = count / 2;
  const std::size_t right_count = count - left_count;
  Value *const left = scratch;
  Value *const right = scratch + left_count;
  std::copy(values, values + count, scratch);
  sort_part(left, left_count, scratch + count);
  sort_part(right, right_count, scratch + count);
  merge(left, left_count, right, right_count, values);
}

inline void sort_part(Value *values, std::size_t count, Value *scratch) {
  if (count >= 4) {
    merge_sort(values, count, scratch);
  } else if (count == 3) {
    sort_three(values);
  } else if (count == 2) {
    sort_two(values);
  }
}

} // namespace detail

void Merge_Sort(Value *values, std::int32_t count) {
  if (count < 2) {
    return;
  }
  const auto size = static_cast<std::size_t>(count);
  const std::unique_ptr<Value[]> scratch(
      new Value[detail::scratch_needed(size)]);
  detail::sort_part(values, size, scratch.get());
}

} // namespace gap
