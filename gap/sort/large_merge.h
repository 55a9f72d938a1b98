// The large merge: the bitonic merge kernels' driver, written once for every
// vector width over a target's Lane_Network (lane_network.h). A merge is split
// into parts of equal output; the parts advance in lock step, and each is
// finished alone.
//
// A kernel whose Ops need instructions beyond the baseline includes this file
// inside its target region, after every other header, so that only the driver
// and the Ops are compiled for those instructions: an inline library function
// compiled for them could be the copy the linker keeps for the whole program.
#ifndef GAPFIND_SORT_LARGE_MERGE_H
#define GAPFIND_SORT_LARGE_MERGE_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "gap/base.h"
#include "gap/sort/lane_network.h"
#include "gap/sort/merge_parts.h"

namespace gap::detail {

namespace network {

// The merge is split into parts of equal output, merged in lock step. One part
// alone stalls, block after block, on its network's latency (15 to 20 cycles
// through the compare-exchange levels); independent parts fill those cycles.
// Each part is finished alone, through steps that branch on every block, so
// short merges take few parts and long ones more.
constexpr std::size_t few_parts = 2;
constexpr std::size_t many_parts = 4;

// Merges of at least this many values take many_parts: the cost of ending
// the extra parts is then small beside the cycles they fill.
constexpr std::size_t many_parts_min = 2048;

// A part's remainder, once one of its runs is used up, goes through the network
// up to this many values, and beyond that through a scalar merge and a copy:
// random runs leave a few blocks, where the scalar merge's unpredictable
// branches cost more; long remainders come from runs that do not interleave,
// where a copy beats the network.
template <class Ops> constexpr std::size_t vector_rest_max = 4 * Ops::lanes;

// One part of the merge: the rest of its stretch of each run, how many values
// it has still to write and where, and the `lanes` values read but not yet
// written, held descending, each at least every value written so far (see
// merge_block).
template <class Ops> struct Part {
  const Value *left;
  std::size_t left_rest;
  const Value *right;
  std::size_t right_rest;
  Value *out;
  std::size_t out_rest;
  typename Ops::Vector kept;
};

// Merges the block `kept`, descending, and the block `incoming`, ascending:
// returns the `lanes` smaller values ascending and leaves the `lanes` larger
// in `kept`, descending. The incoming block followed by the kept one rises,
// then falls: one compare-exchange level, lane by lane, splits it into two
// bitonic halves, every value of the lower at most every value of the
// upper, and the two are sorted together. Carried descending, the kept
// block needs no reversal of the next block read.
template <class Ops>
inline typename Ops::Vector merge_block(typename Ops::Vector &kept,
                                        typename Ops::Vector incoming) {
  typename Ops::Vector lower = Ops::min(kept, incoming);
  kept = Ops::max(kept, incoming);
  Ops::template sort_bitonic_pair<true>(lower, kept);
  return lower;
}

// Starts a part on left[0, left_count) and right[0, right_count) by reading
// the left run's first block, padded if it is short.
template <class Ops>
inline Part<Ops> start(const Value *left, std::size_t left_count,
                       const Value *right, std::size_t right_count,
                       Value *out) {
  const std::size_t first = left_count < Ops::lanes ? left_count : Ops::lanes;
  return {left + first,
          left_count - first,
          right,
          right_count,
          out,
          left_count + right_count,
          Ops::reverse(Ops::load_first(left, first))};
}

// How many steps every part can take before a run of one of them has less
// than a block left: a step reads one block from one run, so a part whose
// shorter run holds k whole blocks takes at least k steps.
template <class Ops, std::size_t part_count>
inline std::size_t steps_ahead(const std::array<Part<Ops>, part_count> &parts) {
  std::size_t steps = SIZE_MAX;
  for (const Part<Ops> &part : parts) {
    const std::size_t shorter =
        part.left_rest < part.right_rest ? part.left_rest : part.right_rest;
    steps = shorter / Ops::lanes < steps ? shorter / Ops::lanes : steps;
  }
  return steps;
}

// Takes `steps` steps of a part, each reading the next block of the run whose
// next value is smaller and writing `lanes` values; both runs hold at least
// `steps` whole blocks. Every unread value is at least that next value, and of
// the 2 * lanes values in hand at most lanes - 1 exceed it (only the last block
// read from either run can hold such values), so the values written are final.
// The remaining counts are settled once, after the steps, from how far the
// pointers moved: in the loop a step's only bookkeeping is the three pointers.
// Which run goes next is a coin toss on random input, yet the select is left to
// the compiler, which branches on it: a select by address arithmetic makes the
// next heads' loads wait on the compare.
template <class Ops> struct Stepper {
  const Value *left;
  const Value *right;
  Value *out;
  typename Ops::Vector kept;

  static Stepper of(const Part<Ops> &part) {
    return {part.left, part.right, part.out, part.kept};
  }

  void step() {
    const bool take_left = *left < *right;
    const Value *const block = take_left ? left : right;
    const std::size_t left_taken = take_left ? Ops::lanes : 0;
    left += left_taken;
    right += Ops::lanes - left_taken;
    Ops::store(out, merge_block<Ops>(kept, Ops::load(block)));
    out += Ops::lanes;
  }

  void write_back(Part<Ops> &part) const {
    const auto left_taken = static_cast<std::size_t>(left - part.left);
    const auto right_taken = static_cast<std::size_t>(right - part.right);
    part.left = left;
    part.left_rest -= left_taken;
    part.right = right;
    part.right_rest -= right_taken;
    part.out = out;
    part.out_rest -= left_taken + right_taken;
    part.kept = kept;
  }
};

// Steps every part `steps` times in lock step; see Stepper.
template <class Ops, std::size_t part_count>
inline void step_all(std::array<Part<Ops>, part_count> &parts,
                     std::size_t steps) {
  std::array<Stepper<Ops>, part_count> steppers;
  for (std::size_t i = 0; i != part_count; ++i) {
    steppers[i] = Stepper<Ops>::of(parts[i]);
  }
  for (std::size_t i = 0; i != steps; ++i) {
    for (Stepper<Ops> &stepper : steppers) {
      stepper.step();
    }
  }
  for (std::size_t i = 0; i != part_count; ++i) {
    steppers[i].write_back(parts[i]);
  }
}

// Finishes a part once a run has less than a block left: the same steps on a
// padded block where the run is short, until a run is used up. The values in
// hand are then at least `lanes` real ones, so the block written holds no
// padding. Last, the kept values that are not padding merge with the other
// run's rest, most of which is then a plain copy: on ascending or descending
// input, where the parts' runs do not interleave, nearly all of the merge.
template <class Ops> void finish(Part<Ops> &part) {
  constexpr std::size_t lanes = Ops::lanes;
  while (part.left_rest != 0 && part.right_rest != 0) {
    const bool take_left = *part.left < *part.right;
    const Value *&from = take_left ? part.left : part.right;
    std::size_t &rest = take_left ? part.left_rest : part.right_rest;
    const std::size_t count = rest < lanes ? rest : lanes;
    const auto lower =
        merge_block<Ops>(part.kept, Ops::load_first(from, count));
    from += count;
    rest -= count;
    Ops::store(part.out, lower);
    part.out += lanes;
    part.out_rest -= lanes;
  }
  const Value *rest = part.left_rest != 0 ? part.left : part.right;
  std::size_t rest_count = part.left_rest + part.right_rest;
  if (rest_count > vector_rest_max<Ops>) {
    Value kept[lanes];
    Ops::store(kept, Ops::reverse(part.kept));
    merge_rest(kept, part.out_rest - rest_count, rest, rest_count, part.out);
    return;
  }
  while (rest_count != 0) {
    const std::size_t count = rest_count < lanes ? rest_count : lanes;
    const auto lower =
        merge_block<Ops>(part.kept, Ops::load_first(rest, count));
    rest += count;
    rest_count -= count;
    const std::size_t written = part.out_rest < lanes ? part.out_rest : lanes;
    Ops::store_first(part.out, lower, written);
    part.out += written;
    part.out_rest -= written;
  }
  Ops::store_first(part.out, Ops::reverse(part.kept), part.out_rest);
}

// Merges as a merge kernel does (see Merge_Function) in part_count parts:
// splits the output into part_count stretches of equal length, finds where each
// begins in the runs, and advances the parts in lock step, as many steps at a
// time as every part has whole blocks for in both runs; then finishes each part
// alone.
template <class Ops, std::size_t part_count>
inline void merge_parts(const Value *left, std::size_t left_count,
                        const Value *right, std::size_t right_count,
                        Value *out) {
  const std::size_t total = left_count + right_count;
  std::array<Part<Ops>, part_count> parts{};
  std::size_t from_left = 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i != part_count; ++i) {
    const std::size_t end = total * (i + 1) / part_count;
    const std::size_t end_left =
        split_point(left, left_count, right, right_count, end);
    parts[i] = start<Ops>(
        left + from_left, end_left - from_left, right + (written - from_left),
        (end - end_left) - (written - from_left), out + written);
    from_left = end_left;
    written = end;
  }
  for (std::size_t steps = steps_ahead(parts); steps != 0;
       steps = steps_ahead(parts)) {
    step_all(parts, steps);
  }
  for (Part<Ops> &part : parts) {
    finish(part);
  }
}

// A merge kernel (see Merge_Function), in few or many parts by its length.
template <class Ops>
inline void merge_network(const Value *left, std::size_t left_count,
                          const Value *right, std::size_t right_count,
                          Value *out) {
  if (left_count + right_count < many_parts_min) {
    merge_parts<Ops, few_parts>(left, left_count, right, right_count, out);
  } else {
    merge_parts<Ops, many_parts>(left, left_count, right, right_count, out);
  }
}

} // namespace network
} // namespace gap::detail

#endif
