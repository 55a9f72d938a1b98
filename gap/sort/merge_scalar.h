// The scalar merge: the reference every merge kernel must match, and the merge
// every processor can run.
#ifndef GAPFIND_SORT_MERGE_SCALAR_H
#define GAPFIND_SORT_MERGE_SCALAR_H

#include <cstddef>

#include "gap/base.h"

namespace gap::detail {

// A merge kernel (see Merge_Function) for runs shaped as a call's halves; of
// equal values the right run's goes first. Inline, so the small sorts, which
// merge only with it, pay no call.
//
// The output fills from both ends at once, left_count steps each. The front
// takes the smaller of the runs' next values, the left one only when strictly
// less; the back takes the larger of their last values, the right one only when
// strictly greater: the same merge run from its end, equal values again right
// first. Each comparison waits on the loads its previous step chose, so one end
// alone would leave the processor mostly idle; the two ends do not wait on each
// other. After t < left_count steps an end has taken at most t values from
// either run, so neither runs off a run's end and no step checks for it; an odd
// count leaves one value for the middle.
inline void merge_scalar(const Value *left, std::size_t left_count,
                         const Value *right, std::size_t right_count,
                         Value *out) {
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

} // namespace gap::detail

#endif
