// Top-down merge sort: each call copies its two halves out of the caller's
// array, sorts each copy by calling itself, and merges them back.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

#include "gap/base.h"
#include "gap/platform/huge_pages.h"
#include "gap/sort/kernel.h"
#include "gap/sort/merge_recursion.h"
#include "gap/sort/merge_scalar.h"

namespace gap::detail {
namespace {

// Sorts values[0, 2) as a call with count 2 does: its halves are the single
// values a and b, and the merge takes a first only when a < b, so equal
// values go right first. Held in registers, the halves cost no copy and the
// calls with count 1 no call. Branch-free for the reason merge_scalar is.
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

// Sorts run[0, count) as a call with that count does, count at most
// block_max, with `scratch` as merge_sort takes it: from 4 up by
// merge_sort_small, 3 and 2 in registers, and below 2 by returning at once.
// It is inlined where the sorts recurse, so the smallest calls cost no call.
void sort_small(Value *run, std::size_t count, Value *scratch);

// merge_sort for 4 <= count <= block_max without a vector block: every
// merge is the scalar one, called directly, so that it is inlined.
void merge_sort_small(Value *values, std::size_t count, Value *scratch) {
  const std::size_t left_count = count / 2;
  const std::size_t right_count = count - left_count;
  Value *const left = scratch;
  Value *const right = scratch + left_count;
  std::copy(values, values + count, scratch);
  sort_small(left, left_count, values);
  sort_small(right, right_count, values);
  merge_scalar(left, left_count, right, right_count, values);
}

inline void sort_small(Value *run, std::size_t count, Value *scratch) {
  if (count >= 4) {
    merge_sort_small(run, count, scratch);
  } else if (count == 3) {
    sort_three(run);
  } else if (count == 2) {
    sort_two(run);
  }
}

// The scratch of a block is small enough for the stack.
void sort_block_scalar(Value *values, std::size_t count) {
  std::array<Value, block_max> scratch;
  sort_small(values, count, scratch.data());
}

} // namespace

constinit const Merge_Kernel scalar_kernel = {"scalar", 0, merge_scalar,
                                              merge_scalar, sort_block_scalar};

// The scratch is allocated once, as large as the values, and the calls take
// their halves from it and from the values in turn. The first call writes all
// of it, so its pages are backed at once, as huge pages where they come
// quickly (huge_pages.h): tens of megabytes of small pages cost a fault each
// and crowd the address cache.
void merge_sort_with(Value *values, std::int32_t count,
                     const Merge_Kernel &kernel) {
  if (count < 2) {
    return;
  }
  const auto size = static_cast<std::size_t>(count);
  const std::unique_ptr<Value[]> scratch(new Value[size]);
  Page_Backing(scratch.get(), size * sizeof(Value))
      .back_to(scratch.get() + size);
  Memory_Arrays memory(values, scratch.get(), size);
  merge_sort(values, size, scratch.get(), kernel, memory);
}

void merge_sort_with(Value *values, std::int32_t count, Value *scratch,
                     const Merge_Kernel &kernel) {
  if (count >= 2) {
    const auto size = static_cast<std::size_t>(count);
    Memory_Arrays memory(values, scratch, size);
    merge_sort(values, size, scratch, kernel, memory);
  }
}

} // namespace gap::detail
