// The merge of Merge_Sort on 8 lanes of AVX2: a bitonic merging network
// takes 8 values at a time, and two independent parts of the merge run in
// lock step.
#include <array>
#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "gap/sort/merge_kernel.h"

// GCC and Clang compile these functions, and only these, for AVX2; MSVC
// takes the intrinsics without being told.
#if defined(__GNUC__)
#define GAPFIND_KERNEL __attribute__((target("avx2")))
#else
#define GAPFIND_KERNEL
#endif

namespace gap::detail {
namespace {

constexpr std::size_t lanes = 8;

// Sorts v ascending, given that it is bitonic (rises, then falls): compare-
// exchange at distances 4, 2 and 1, keeping the maximum in the upper lane
// of each pair.
GAPFIND_KERNEL inline __m256i sort_bitonic(__m256i v) {
  __m256i other = _mm256_permute2x128_si256(v, v, 1);
  v = _mm256_blend_epi32(_mm256_min_epi32(v, other), _mm256_max_epi32(v, other),
                         0xF0);
  other = _mm256_shuffle_epi32(v, 0x4E);
  v = _mm256_blend_epi32(_mm256_min_epi32(v, other), _mm256_max_epi32(v, other),
                         0xCC);
  other = _mm256_shuffle_epi32(v, 0xB1);
  return _mm256_blend_epi32(_mm256_min_epi32(v, other),
                            _mm256_max_epi32(v, other), 0xAA);
}

// Merges the ascending blocks `kept` and `incoming`: returns the 8 smaller
// values ascending and leaves the 8 larger in `kept`, ascending. Reversing
// `incoming` makes the 16 values bitonic; one compare-exchange level splits
// them into two bitonic halves, every value of the lower at most every value
// of the upper. Only `kept` carries from block to block, so the reversal of
// the freshly loaded block stays off that chain.
GAPFIND_KERNEL inline __m256i merge_block(__m256i &kept, __m256i incoming) {
  const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i reversed = _mm256_permutevar8x32_epi32(incoming, reverse);
  const __m256i lower = _mm256_min_epi32(kept, reversed);
  kept = sort_bitonic(_mm256_max_epi32(kept, reversed));
  return sort_bitonic(lower);
}

// Lane i of the result is all ones when i < count (count <= 8).
GAPFIND_KERNEL inline __m256i first_lanes(std::size_t count) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)),
                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The first `count` values at `from` (count <= 8); padding in the other
// lanes, whose memory is not read.
GAPFIND_KERNEL inline __m256i load_first(const Value *from, std::size_t count) {
  const __m256i lanes_read = first_lanes(count);
  return _mm256_blendv_epi8(_mm256_set1_epi32(network_padding),
                            _mm256_maskload_epi32(from, lanes_read),
                            lanes_read);
}

// Writes the first `count` lanes of v (count <= 8) to `to`.
GAPFIND_KERNEL inline void store_first(Value *to, __m256i v,
                                       std::size_t count) {
  _mm256_maskstore_epi32(to, first_lanes(count), v);
}

GAPFIND_KERNEL inline __m256i load(const Value *from) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
}

GAPFIND_KERNEL inline void store(Value *to, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), v);
}

using Vector = __m256i;

#include "gap/sort/merge_network.inc"

} // namespace

GAPFIND_KERNEL void merge_avx2(const Value *left, std::size_t left_count,
                               const Value *right, std::size_t right_count,
                               Value *out) {
  merge_network(left, left_count, right, right_count, out);
}

} // namespace gap::detail
