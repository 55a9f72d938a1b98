// Top-down merge sort: each call copies its two halves out of the caller's
// array, sorts each copy by calling itself, and merges them back.
#include <algorithm>
#include <cstddef>
#include <memory>

#include "gap/gap.h"
#include "gap/platform/huge_pages.h"
#include "gap/sort/merge_kernel.h"

namespace gap {
namespace detail {

// Merges of fewer values than this take the scalar merge whatever the
// kernel. A vector kernel splits its merge into parts by binary search and
// pads the end of each; on short runs that costs more than it saves, and
// its vector loads of values just written in smaller pieces wait for those
// stores to drain (measured: the scalar merge below 64 values sorted 10^6
// values 9% faster than AVX-512 registers there).
constexpr std::size_t large_merge_min = 64;

// Scratch values that sorting `count` values needs along its deepest path:
// each call holds its two halves (count values) while the larger, right half
// recurses, so need(n) = n + need(ceil(n / 2)); about 2 * count. Calls with
// a count below 4 hold theirs in registers: need(n) = 0 there.
std::size_t scratch_needed(std::size_t count) {
  std::size_t total = 0;
  while (count >= 4) {
    total += count;
    count -= count / 2;
  }
  return total;
}

// Merges the ascending runs left[0, left_count) and right[0, right_count),
// the halves of one call (right_count is left_count or left_count + 1), into
// out[0, left_count + right_count). On equal values the right run's element
// goes first. `out` must not overlap either run.
//
// The output fills from both ends at once, left_count steps each. The front
// takes the smaller of the runs' next values, the left one only when
// strictly less; the back takes the larger of their last values, the right
// one only when strictly greater: the same merge run from its end, equal
// values again right first. Each comparison waits on the loads its previous
// step chose, so one end alone would leave the processor mostly idle; the
// two ends do not wait on each other. After t < left_count steps an end has
// taken at most t values from either run, so neither runs off a run's end
// and no step checks for it; an odd count leaves one value for the middle.
void merge(const Value *left, std::size_t left_count, const Value *right,
           std::size_t right_count, Value *out) {
  std::size_t front_left = 0; // the front's next values
  std::size_t front_right = 0;
  std::size_t back_left = left_count; // one past the back's next values
  std::size_t back_right = right_count;
  Value *front = out;
  Value *back = out + left_count + right_count;
  // Branch-free: which run supplies the next value is a coin toss on random
  // input, so a branch on it would be mispredicted half the time; selecting
  // the value and advancing both indexes by the comparison's result compiles
  // to conditional moves instead.
  for (std::size_t step = 0; step != left_count; ++step) {
    const Value l = left[front_left];
    const Value r = right[front_right];
    const bool take_left = l < r;
    *front++ = take_left ? l : r;
    const auto took_left = static_cast<std::size_t>(take_left);
    front_left += took_left;
    front_right += 1 - took_left;

    const Value last_l = left[back_left - 1];
    const Value last_r = right[back_right - 1];
    const bool take_right = last_l < last_r;
    *--back = take_right ? last_r : last_l;
    const auto took_right = static_cast<std::size_t>(take_right);
    back_right -= took_right;
    back_left -= 1 - took_right;
  }
  if (left_count != right_count) {
    *front = front_left < back_left ? left[front_left] : right[front_right];
  }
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

// Sorts values[0, count) as a call with that count does, count below
// large_merge_min: from 4 up by merge_sort_small, 3 and 2 in registers,
// and below 2 by returning at once. It is inlined where the sorts recurse,
// so the smallest calls cost no call.
void sort_small(Value *values, std::size_t count, Value *scratch);

// merge_sort for 4 <= count < large_merge_min: every merge is the scalar
// one, called directly, so that it is inlined.
void merge_sort_small(Value *values, std::size_t count, Value *scratch) {
  const std::size_t left_count = count / 2;
  const std::size_t right_count = count - left_count;
  Value *const left = scratch;
  Value *const right = scratch + left_count;
  std::copy(values, values + count, scratch);
  sort_small(left, left_count, scratch + count);
  sort_small(right, right_count, scratch + count);
  merge(left, left_count, right, right_count, values);
}

inline void sort_small(Value *values, std::size_t count, Value *scratch) {
  if (count >= 4) {
    merge_sort_small(values, count, scratch);
  } else if (count == 3) {
    sort_three(values);
  } else if (count == 2) {
    sort_two(values);
  }
}

// Sorts values[0, count) ascending. `scratch` holds at least
// scratch_needed(count) values that this call may overwrite; the halves of
// a call live at its start and the recursive calls use what follows.
// Merges of large_merge_min values or more are the kernel's.
void merge_sort(Value *values, std::size_t count, Value *scratch,
                const Merge_Kernel &kernel) {
  if (count < large_merge_min) {
    sort_small(values, count, scratch);
    return;
  }
  const std::size_t left_count = count / 2;
  const std::size_t right_count = count - left_count;
  Value *const left = scratch;
  Value *const right = scratch + left_count;
  std::copy(values, values + count, scratch);
  merge_sort(left, left_count, scratch + count, kernel);
  merge_sort(right, right_count, scratch + count, kernel);
  kernel.merge(left, left_count, right, right_count, values);
}

// The scratch is allocated once, for the deepest path, and every call takes
// its halves from it. Its pages are asked for as huge pages: tens of
// megabytes of small pages cost a fault each and crowd the address cache.
void merge_sort_with(Value *values, std::int32_t count,
                     const Merge_Kernel &kernel) {
  if (count < 2) {
    return;
  }
  const auto size = static_cast<std::size_t>(count);
  const std::size_t scratch_size = scratch_needed(size);
  const std::unique_ptr<Value[]> scratch(new Value[scratch_size]);
  advise_huge_pages(scratch.get(), scratch_size * sizeof(Value));
  merge_sort(values, size, scratch.get(), kernel);
}

} // namespace detail

void Merge_Sort(Value *values, std::int32_t count) {
  detail::merge_sort_with(values, count, detail::supported_kernels().back());
}

} // namespace gap
