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

#include "gap/sort/merge_kernel.h"

// GCC and Clang compile these functions, and only these, for AVX-512F; MSVC
// takes the intrinsics without being told.
#if defined(__GNUC__)
#define GAPFIND_KERNEL __attribute__((target("avx512f")))
#else
#define GAPFIND_KERNEL
#endif

namespace gap::detail {
namespace {

constexpr std::size_t lanes = 16;

// Sorts v ascending, given that it is bitonic (rises, then falls): compare-
// exchange at distances 8, 4, 2 and 1, keeping the maximum in the upper lane
// of each pair.
GAPFIND_KERNEL inline __m512i sort_bitonic(__m512i v) {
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
GAPFIND_KERNEL inline __m512i merge_block(__m512i &kept, __m512i incoming) {
  const __m512i reverse =
      _mm512_set_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i reversed = _mm512_permutexvar_epi32(reverse, incoming);
  const __m512i lower = _mm512_min_epi32(kept, reversed);
  kept = sort_bitonic(_mm512_max_epi32(kept, reversed));
  return sort_bitonic(lower);
}

// The first `count` values at `from` (count <= 16); padding in the other
// lanes, whose memory is not read.
GAPFIND_KERNEL inline __m512i load_first(const Value *from, std::size_t count) {
  const auto lanes_read = static_cast<__mmask16>((1U << count) - 1);
  return _mm512_mask_loadu_epi32(_mm512_set1_epi32(network_padding), lanes_read,
                                 from);
}

// Writes the first `count` lanes of v (count <= 16) to `to`.
GAPFIND_KERNEL inline void store_first(Value *to, __m512i v,
                                       std::size_t count) {
  _mm512_mask_storeu_epi32(to, static_cast<__mmask16>((1U << count) - 1), v);
}

GAPFIND_KERNEL inline __m512i load(const Value *from) {
  return _mm512_loadu_si512(from);
}

GAPFIND_KERNEL inline void store(Value *to, __m512i v) {
  _mm512_storeu_si512(to, v);
}

using Vector = __m512i;

#include "gap/sort/merge_network.inc"

} // namespace

GAPFIND_KERNEL void merge_avx512(const Value *left, std::size_t left_count,
                                 const Value *right, std::size_t right_count,
                                 Value *out) {
  merge_network(left, left_count, right, right_count, out);
}

} // namespace gap::detail
