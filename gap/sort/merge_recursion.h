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

#include "gap/base.h"
#include "gap/sort/kernel.h"

namespace gap::detail {

// Where a sort's arrays live, and the three things the recursion does with
// them. Arrays::Array names the first value of an array, and an Array plus
// a count names the value that many further on.
//   sort_whole(values, count, scratch, kernel): sorts values[0, count)
//     without halving it here, with scratch[0, count) to spare, and returns
//     true; or returns false, having done nothing.
//   copy(from, count, to): to[0, count) = from[0, count), no overlap; the
//     top call's copy, the one the sort makes.
//   merge(left, left_count, right, right_count, out, kernel): the merge of
//     two sorted halves into out, as the kernel's merge writes it.
template <class Arrays>
concept Sort_Arrays = requires(Arrays &arrays, typename Arrays::Array array,
                               std::size_t count, const Merge_Kernel &kernel) {
  { array + count } -> std::same_as<typename Arrays::Array>;
  { arrays.sort_whole(array, count, array, kernel) } -> std::same_as<bool>;
  arrays.copy(array, count, array);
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
// would write what scratch already holds: the parent's copy read the
// parent's half from exactly there (sort_halves gives each half the part of
// the parent's values under it as its scratch), and until this call starts,
// the calls before it have written only the other parts of both arrays,
// their own halves and the parts under them. So the copy is an identity and
// is skipped. Every step of the sort is as it was, the halves of count / 2
// and the rest, the left sorted before the right, the merge taking the
// right's of equal values first, and every array holds the same bytes after
// each; only the top call's copy, into scratch that holds nothing yet, is
// made.
template <Sort_Arrays Arrays>
void merge_sort_copied(typename Arrays::Array values, std::size_t count,
                       typename Arrays::Array scratch,
                       const Merge_Kernel &kernel, Arrays &arrays) {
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
  merge_sort_copied(left, left_count, values, kernel, arrays);
  merge_sort_copied(right, right_count, values + left_count, kernel, arrays);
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
// small merge, those of larger ones its merge. Holds nothing: the
// recursion compiles to the loops it had before it was a template.
struct Memory_Arrays {
  using Array = Value *;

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

  static void merge(const Value *left, std::size_t left_count,
                    const Value *right, std::size_t right_count, Value *out,
                    const Merge_Kernel &kernel) {
    if (left_count + right_count <= small_merge_max) {
      kernel.merge_small(left, left_count, right, right_count, out);
    } else {
      kernel.merge(left, left_count, right, right_count, out);
    }
  }
};

} // namespace gap::detail

#endif
