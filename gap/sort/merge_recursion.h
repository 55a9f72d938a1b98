// The recursion of Merge_Sort, written once for wherever its arrays live:
// each call copies its values into its scratch, sorts the two halves there
// by calling itself (each on the part of the values under it as its
// scratch), and merges them back; below the top the copy is an identity,
// and skipped. Where the arrays are is the Arrays policy's: memory,
// or a temporary file (gap/store/spilled_sort.cpp).
#ifndef GAPFIND_SORT_MERGE_RECURSION_H
#define GAPFIND_SORT_MERGE_RECURSION_H

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "gap/base.h"
#include "gap/sort/kernel.h"

namespace gap::detail {

// Whether each copy the recursion skips is checked: built so for the tests
// (the CMake option GAPFIND_CHECK_COPIES), never for the programs' release.
#ifdef GAPFIND_CHECK_COPIES
inline constexpr bool check_skipped_copies = true;
#else
inline constexpr bool check_skipped_copies = false;
#endif

// Where a value of a sort lies: `index` values into its values or its
// scratch, as the sort's top call was given them.
struct Sort_Offset {
  const char *array; // "values" or "scratch"
  std::size_t index;
};

// Ends the run where a copy the recursion skipped would have changed a value:
// at `from` its source holds `source`, at `to` its destination `destination`,
// the first difference. A checked build's alone (check_skipped_copies); it
// writes to standard error as a failed assertion does.
[[noreturn]] inline void skipped_copy_differs(Sort_Offset from, Value source,
                                              Sort_Offset to,
                                              Value destination) {
  std::fprintf(stderr,
               "gapfind: a skipped copy is no identity: %s[%llu] holds %ld, "
               "%s[%llu] holds %ld\n",
               from.array, static_cast<unsigned long long>(from.index),
               static_cast<long>(source), to.array,
               static_cast<unsigned long long>(to.index),
               static_cast<long>(destination));
  std::abort();
}

// Where a sort's arrays live, and the four things the recursion does with
// them. Arrays::Array names the first value of an array, and an Array plus
// a count names the value that many further on.
//   sort_whole(values, count, scratch, kernel): sorts values[0, count)
//     without halving it here, with scratch[0, count) to spare, and returns
//     true; or returns false, having done nothing.
//   copy(from, count, to): to[0, count) = from[0, count), no overlap; the
//     top call's copy, the one the sort makes.
//   check_copy(from, count, to): for a skipped copy, in a checked build:
//     returns if to[0, count) holds from[0, count), or if the arrays can no
//     longer be read (the policy's error then says so); otherwise calls
//     skipped_copy_differs at the first difference.
//   merge(left, left_count, right, right_count, out, kernel): the merge of
//     two sorted halves into out, as the kernel's merge writes it.
template <class Arrays>
concept Sort_Arrays = requires(Arrays &arrays, typename Arrays::Array array,
                               std::size_t count, const Merge_Kernel &kernel) {
  { array + count } -> std::same_as<typename Arrays::Array>;
  { arrays.sort_whole(array, count, array, kernel) } -> std::same_as<bool>;
  arrays.copy(array, count, array);
  arrays.check_copy(array, count, array);
  arrays.merge(array, count, array, count, array, kernel);
};

// The halves of a call whose copy is made: scratch[0, count) holds the
// values values[0, count) held. Sorts the left half, scratch[0, left_count),
// with values[0, left_count) as its scratch, then the right half with
// values + left_count as its scratch, and merges them into values[0, count).
template <Sort_Arrays Arrays>
void sort_halves(typename Arrays::Array values, std::size_t count,
                 typename Arrays::Array scratch, const Merge_Kernel &kernel,
                 Arrays &arrays);

// A call below the top. Its copy, values[0, count) into scratch[0, count),
// would write what scratch already holds: once the parent's copy is made
// (or, itself below the top, found made), its scratch and values are alike,
// and this call's values are one half of that scratch, its scratch the part
// of those values under it (sort_halves); until this call starts, the calls
// before it have written only the other parts of both arrays, their own
// halves and the parts under them. So the copy is an identity and is
// skipped. Every step of the sort is as it was, the halves of count / 2
// and the rest, the left sorted before the right, the merge taking the
// right's of equal values first, and every array holds the same bytes after
// each; only the top call's copy, into scratch that holds nothing yet, is
// made. A checked build compares the two before each call, a block's too.
template <Sort_Arrays Arrays>
void merge_sort_copied(typename Arrays::Array values, std::size_t count,
                       typename Arrays::Array scratch,
                       const Merge_Kernel &kernel, Arrays &arrays) {
  if constexpr (check_skipped_copies) {
    arrays.check_copy(values, count, scratch);
  }
  if (!arrays.sort_whole(values, count, scratch, kernel)) {
    sort_halves(values, count, scratch, kernel, arrays);
  }
}

template <Sort_Arrays Arrays>
void sort_halves(typename Arrays::Array values, std::size_t count,
                 typename Arrays::Array scratch, const Merge_Kernel &kernel,
                 Arrays &arrays) {
  const std::size_t left_count = count / 2;
  const std::size_t right_count = count - left_count;
  const typename Arrays::Array left = scratch;
  const typename Arrays::Array right = scratch + left_count;
  const typename Arrays::Array under_left = values;
  const typename Arrays::Array under_right = values + left_count;
  merge_sort_copied(left, left_count, under_left, kernel, arrays);
  merge_sort_copied(right, right_count, under_right, kernel, arrays);
  arrays.merge(left, left_count, right, right_count, values, kernel);
}

// Sorts values[0, count) ascending. `scratch` holds at least count values
// that this call may overwrite, and that hold its halves; the calls below
// take theirs from values[0, count), which holds nothing this call needs
// until its merge writes it again. So the scratch of a whole sort is count
// values, not the 2 * count of a fresh scratch for every depth: a third
// less fresh memory to fault in, or file to write. Of the calls' copies,
// this call's alone is made (merge_sort_copied).
template <Sort_Arrays Arrays>
void merge_sort(typename Arrays::Array values, std::size_t count,
                typename Arrays::Array scratch, const Merge_Kernel &kernel,
                Arrays &arrays) {
  if (!arrays.sort_whole(values, count, scratch, kernel)) {
    arrays.copy(values, count, scratch);
    sort_halves(values, count, scratch, kernel, arrays);
  }
}

// Arrays in memory. The recursion ends at a block, which the kernel sorts;
// the merges of calls of at most small_merge_max values are the kernel's
// small merge, those of larger ones its merge. Holds the top call's arrays
// for a checked build's message alone: the recursion compiles to the loops
// it had before it was a template.
class Memory_Arrays {
public:
  using Array = Value *;

  // The arrays of the top call: values[0, count) and scratch[0, count).
  Memory_Arrays(const Value *values, const Value *scratch, std::size_t count)
      : values_(values), scratch_(scratch), count_(count) {}

  static bool sort_whole(Value *values, std::size_t count, Value * /*scratch*/,
                         const Merge_Kernel &kernel) {
    if (count > block_max) {
      return false;
    }
    kernel.sort_block(values, count);
    return true;
  }

  static void copy(const Value *from, std::size_t count, Value *to) {
    std::copy(from, from + count, to);
  }

  void check_copy(const Value *from, std::size_t count, const Value *to) const {
    const auto [source, destination] = std::mismatch(from, from + count, to);
    if (source != from + count) {
      skipped_copy_differs(offset(source), *source, offset(destination),
                           *destination);
    }
  }

  static void merge(const Value *left, std::size_t left_count,
                    const Value *right, std::size_t right_count, Value *out,
                    const Merge_Kernel &kernel) {
    if (left_count + right_count <= small_merge_max) {
      kernel.merge_small(left, left_count, right, right_count, out);
    } else {
      kernel.merge(left, left_count, right, right_count, out);
    }
  }

private:
  [[nodiscard]] Sort_Offset offset(const Value *at) const {
    const std::less<const Value *> before;
    if (!before(at, values_) && before(at, values_ + count_)) {
      return {"values", static_cast<std::size_t>(at - values_)};
    }
    return {"scratch", static_cast<std::size_t>(at - scratch_)};
  }

  const Value *values_;
  const Value *scratch_;
  std::size_t count_;
};

} // namespace gap::detail

#endif
