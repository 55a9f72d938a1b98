// The scalar merge: the reference every merge kernel must match, and the merge
// every processor can run.
#ifndef GAPFIND_SORT_MERGE_SCALAR_H
#define GAPFIND_SORT_MERGE_SCALAR_H

#include <cstddef>
#include <functional>
#include <iterator>

#include "gap/base.h"

namespace gap::detail {

// One step of a merge, the one every scalar merge of the program takes:
// moves the smaller of *first and *second to *out, the first only where
// `less` says it is strictly less, so of equal values the second's goes
// first; then advances out and the run the value came from. Both runs must
// hold a value there. Branch-free: which run supplies the next value is a
// coin toss on random input, so a branch on it would be mispredicted half
// the time; selecting the value and advancing both runs by the comparison's
// result compiles to conditional moves instead. Over Run_End and
// std::greater it steps a merge from its end.
template <class Less = std::less<>, class In, class Out>
inline void merge_step(In &first, In &second, Out &out, Less less = {}) {
  const Value a = *first;
  const Value b = *second;
  const bool take_first = less(a, b);
  *out = take_first ? a : b;
  ++out;
  const auto took_first = static_cast<std::ptrdiff_t>(take_first);
  first += took_first;
  second += 1 - took_first;
}

// A run read from its end down, as merge_step reads a run: the next value is
// the last of the `rest` not yet taken. An index the loads scale, not a
// pointer, so that a step's advance is one subtraction.
class Run_End {
public:
  Run_End(const Value *run, std::size_t count) : run_(run), rest_(count) {}

  Value operator*() const { return run_[rest_ - 1]; }
  Run_End &operator+=(std::ptrdiff_t taken) {
    rest_ -= static_cast<std::size_t>(taken);
    return *this;
  }
  [[nodiscard]] std::size_t rest() const { return rest_; }

private:
  const Value *run_;
  std::size_t rest_;
};

// `steps` merge steps (merge_step), where the caller knows that neither run
// runs out within them.
template <class In, class Out>
inline void merge_steps(In &first, In &second, Out &out, std::size_t steps) {
  for (std::size_t step = 0; step != steps; ++step) {
    merge_step(first, second, out);
  }
}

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
  const Value *front_left = left; // the front's next values
  const Value *front_right = right;
  Value *front = out;
  Run_End back_left(left, left_count); // the back's next values
  Run_End back_right(right, right_count);
  std::reverse_iterator<Value *> back(out + left_count + right_count);
  for (std::size_t step = 0; step != left_count; ++step) {
    merge_step(front_left, front_right, front);
    merge_step(back_right, back_left, back, std::greater<>{});
  }
  if (left_count != right_count) {
    *front = front_left < left + back_left.rest() ? *front_left : *front_right;
  }
}

} // namespace gap::detail

#endif
