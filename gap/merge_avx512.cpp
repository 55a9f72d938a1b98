// The merge of Merge_Sort on 16 lanes of AVX-512F: a bitonic merging network
// takes 16 values at a time, and two independent parts of the merge run in
// lock step.
#include <array>
#include <cstddef>
#include <cstdint>

// GCC 12 takes the idiom its own AVX-512 header uses for an undefined
// vector for a read of an uninitialised one (GCC bug 105593, fixed in 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "gap/merge_kernel.h"

// GCC and Clang compile these functions, and only these, for AVX-512F; MSVC
// takes the intrinsics without being told.
#if defined(__GNUC__)
#define GAPFIND_AVX512 __attribute__((target("avx512f")))
#else
#define GAPFIND_AVX512
#endif

namespace gap::detail {
namespace {

constexpr std::size_t lanes = 16;

// The merge is split into this many parts of equal output, merged in lock
// step. One part alone waits, block after block, on its network's latency
// (about 20 cycles through the compare-exchange levels); independent parts
// fill those cycles. Two measured fastest: sorting 10^7 values took 10-20%
// less time than with one part, and three or four parts, whose state no
// longer fits the registers, lost that again.
constexpr std::size_t part_count = 2;

// Sorts v ascending, given that it is bitonic (rises, then falls): compare-
// exchange at distances 8, 4, 2 and 1, keeping the maximum in the upper lane
// of each pair.
GAPFIND_AVX512 inline __m512i sort_bitonic(__m512i v) {
  __m512i other = _mm512_shuffle_i64x2(v, v, _MM_SHUFFLE(1, 0, 3, 2));
  v = _mm512_mask_max_epi32(_mm512_min_epi32(v, other), 0xFF00, v, other);
  other = _mm512_shuffle_i64x2(v, v, _MM_SHUFFLE(2, 3, 0, 1));
  v = _mm512_mask_max_epi32(_mm512_min_epi32(v, other), 0xF0F0, v, other);
  other = _mm512_shuffle_epi32(v, _MM_PERM_BADC);
  v = _mm512_mask_max_epi32(_mm512_min_epi32(v, other), 0xCCCC, v, other);
  other = _mm512_shuffle_epi32(v, _MM_PERM_CDAB);
  return _mm512_mask_max_epi32(_mm512_min_epi32(v, other), 0xAAAA, v, other);
}

// Merges the ascending blocks `kept` and `incoming`: returns the 16 smaller
// values ascending and leaves the 16 larger in `kept`, ascending. Reversing
// `incoming` makes the 32 values bitonic; one compare-exchange level splits
// them into two bitonic halves, every value of the lower at most every value
// of the upper. Only `kept` carries from block to block, so the reversal of
// the freshly loaded block stays off that chain.
GAPFIND_AVX512 inline __m512i merge_block(__m512i &kept, __m512i incoming) {
  const __m512i reverse =
      _mm512_set_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i reversed = _mm512_permutexvar_epi32(reverse, incoming);
  const __m512i lower = _mm512_min_epi32(kept, reversed);
  kept = sort_bitonic(_mm512_max_epi32(kept, reversed));
  return sort_bitonic(lower);
}

// A part's rest, once one of its runs is used up, goes through the network
// up to this many values, and is merged by a scalar merge and copied
// beyond: a few blocks are what random runs leave, and the scalar merge's
// unpredictable steps cost more there; long rests come of runs that do not
// interleave, and a copy beats the network.
constexpr std::size_t vector_rest_max = 4 * lanes;

// Fills the lanes past a run's end: a run is read as if it went on with
// this value for ever. It is the largest value, so the lanes it fills go
// last and are never written; where the runs hold it too, the values
// written are the same whichever copy goes first.
constexpr Value padding = INT32_MAX;

// The first `count` values at `from` (count <= 16); padding in the other
// lanes, whose memory is not read.
GAPFIND_AVX512 inline __m512i load_first(const Value *from, std::size_t count) {
  const auto lanes_read = static_cast<__mmask16>((1U << count) - 1);
  return _mm512_mask_loadu_epi32(_mm512_set1_epi32(padding), lanes_read, from);
}

// Writes the first `count` lanes of v (count <= 16) to `to`.
GAPFIND_AVX512 inline void store_first(Value *to, __m512i v,
                                       std::size_t count) {
  _mm512_mask_storeu_epi32(to, static_cast<__mmask16>((1U << count) - 1), v);
}

// One part of the merge: what is left of its stretch of each run, how many
// values it has still to write and where, and the 16 values read but not
// yet written, which every value written so far is at most.
struct Part {
  const Value *left;
  std::size_t left_rest;
  const Value *right;
  std::size_t right_rest;
  Value *out;
  std::size_t out_rest;
  __m512i kept;
};

// Starts a part on left[0, left_count) and right[0, right_count) by reading
// the left run's first block, padded if it is short.
GAPFIND_AVX512 inline Part start(const Value *left, std::size_t left_count,
                                 const Value *right, std::size_t right_count,
                                 Value *out) {
  const std::size_t first = left_count < lanes ? left_count : lanes;
  return {left + first,
          left_count - first,
          right,
          right_count,
          out,
          left_count + right_count,
          load_first(left, first)};
}

// Whether both runs of every part still hold a whole block.
GAPFIND_AVX512 inline bool
all_have_blocks(const std::array<Part, part_count> &parts) {
  bool all = true;
  for (const Part &part : parts) {
    all = all && part.left_rest >= lanes && part.right_rest >= lanes;
  }
  return all;
}

// Reads the next block of the run whose next value is smaller and writes 16
// values; both runs hold a whole block. Every value still unread is at
// least that next value, and of the 32 values in hand at most 15 exceed it
// (only the last block read from either run can hold such values), so the
// 16 written are all final.
// Branch-free: which run goes next is a coin toss on random input, so the
// block's address is selected, not branched to.
GAPFIND_AVX512 inline void step(Part &part) {
  const bool take_left = *part.left < *part.right;
  const Value *const block = take_left ? part.left : part.right;
  const std::size_t left_taken = take_left ? lanes : 0;
  part.left += left_taken;
  part.left_rest -= left_taken;
  part.right += lanes - left_taken;
  part.right_rest -= lanes - left_taken;
  _mm512_storeu_si512(part.out,
                      merge_block(part.kept, _mm512_loadu_si512(block)));
  part.out += lanes;
  part.out_rest -= lanes;
}

// Ends a part once a run has less than a block left: the same steps on a
// padded block where the run is short, until a run is used up. The values
// in hand are then at least 16 real ones, so the 16 written hold no
// padding. Last, the kept values that are not padding merge with the other
// run's rest, most of which is then a plain copy: on ascending or
// descending input, where the parts' runs do not interleave, nearly all of
// the merge.
GAPFIND_AVX512 void finish(Part &part) {
  while (part.left_rest != 0 && part.right_rest != 0) {
    const bool take_left = *part.left < *part.right;
    const Value *&from = take_left ? part.left : part.right;
    std::size_t &rest = take_left ? part.left_rest : part.right_rest;
    const std::size_t count = rest < lanes ? rest : lanes;
    const __m512i lower = merge_block(part.kept, load_first(from, count));
    from += count;
    rest -= count;
    _mm512_storeu_si512(part.out, lower);
    part.out += lanes;
    part.out_rest -= lanes;
  }
  const Value *rest = part.left_rest != 0 ? part.left : part.right;
  std::size_t rest_count = part.left_rest + part.right_rest;
  if (rest_count > vector_rest_max) {
    Value kept[lanes];
    _mm512_storeu_si512(kept, part.kept);
    merge_rest(kept, part.out_rest - rest_count, rest, rest_count, part.out);
    return;
  }
  while (rest_count != 0) {
    const std::size_t count = rest_count < lanes ? rest_count : lanes;
    const __m512i lower = merge_block(part.kept, load_first(rest, count));
    rest += count;
    rest_count -= count;
    const std::size_t written = part.out_rest < lanes ? part.out_rest : lanes;
    store_first(part.out, lower, written);
    part.out += written;
    part.out_rest -= written;
  }
  store_first(part.out, part.kept, part.out_rest);
}

} // namespace

// Splits the output into part_count stretches of equal length, finds where
// each begins in the runs, and merges the parts in lock step while every
// part has a whole block in both runs; then ends each part alone.
GAPFIND_AVX512 void merge_avx512(const Value *left, std::size_t left_count,
                                 const Value *right, std::size_t right_count,
                                 Value *out) {
  const std::size_t total = left_count + right_count;
  std::array<Part, part_count> parts{};
  std::size_t from_left = 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i != part_count; ++i) {
    const std::size_t end = total * (i + 1) / part_count;
    const std::size_t end_left =
        split_point(left, left_count, right, right_count, end);
    parts[i] = start(left + from_left, end_left - from_left,
                     right + (written - from_left),
                     (end - end_left) - (written - from_left), out + written);
    from_left = end_left;
    written = end;
  }
  while (all_have_blocks(parts)) {
    for (Part &part : parts) {
      step(part);
    }
  }
  for (Part &part : parts) {
    finish(part);
  }
}

} // namespace gap::detail
