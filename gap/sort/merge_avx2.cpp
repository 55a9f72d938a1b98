// The merge of Merge_Sort on 8 lanes of AVX2: a bitonic merging network
// takes 8 values at a time, and two independent parts of the merge run in
// lock step.
#include <array>
#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "gap/gap.h"
#include "gap/sort/merge_kernel.h"
#include "gap/sort/merge_parts.h"

// GCC and Clang compile what follows, and only that, for AVX2; MSVC takes
// the intrinsics without being told.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))),                  \
                             apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "gap/sort/merge_network.h"

namespace gap::detail {
namespace {

struct Avx2_Ops {
  using Vector = __m256i;
  static constexpr std::size_t lanes = 8;

  static Vector load(const Value *from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
  }

  static void store(Value *to, Vector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), v);
  }

  // Lane i of the result is all ones when i < count (count <= 8).
  static Vector first_lanes(std::size_t count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)),
                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }

  static Vector load_first(const Value *from, std::size_t count) {
    const Vector lanes_read = first_lanes(count);
    return _mm256_blendv_epi8(_mm256_set1_epi32(network_padding),
                              _mm256_maskload_epi32(from, lanes_read),
                              lanes_read);
  }

  static void store_first(Value *to, Vector v, std::size_t count) {
    _mm256_maskstore_epi32(to, first_lanes(count), v);
  }

  static Vector min(Vector a, Vector b) { return _mm256_min_epi32(a, b); }
  static Vector max(Vector a, Vector b) { return _mm256_max_epi32(a, b); }

  static Vector reverse(Vector v) {
    return _mm256_permutevar8x32_epi32(
        v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
  }

  // Compare-exchange at distances 4, 2 and 1, keeping the maximum in the
  // upper lane of each pair.
  static Vector sort_bitonic(Vector v) {
    Vector other = _mm256_permute2x128_si256(v, v, 1);
    v = _mm256_blend_epi32(min(v, other), max(v, other), 0xF0);
    other = _mm256_shuffle_epi32(v, 0x4E);
    v = _mm256_blend_epi32(min(v, other), max(v, other), 0xCC);
    other = _mm256_shuffle_epi32(v, 0xB1);
    return _mm256_blend_epi32(min(v, other), max(v, other), 0xAA);
  }
};

} // namespace

void merge_avx2(const Value *left, std::size_t left_count, const Value *right,
                std::size_t right_count, Value *out) {
  network::merge_network<Avx2_Ops>(left, left_count, right, right_count, out);
}

} // namespace gap::detail

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
