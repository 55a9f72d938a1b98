// The merge of Merge_Sort on 8 lanes of AVX2: a bitonic merging network
// takes 8 values at a time, and two independent parts of the merge run in
// lock step.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <immintrin.h>

#include "gap/base.h"
#include "gap/platform/target_region.h"
#include "gap/sort/merge_kernel.h"
#include "gap/sort/merge_parts.h"

GAPFIND_TARGET_REGION_BEGIN("avx2")

#include "gap/sort/network_kernel.h"

namespace gap::detail {
namespace {

struct Avx2_Ops {
  using Vector = __m256i;
  static constexpr std::size_t lanes = 8;
  static constexpr Cpu_Features needs = cpu::avx2;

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
    v = exchange<0xF0>(v, _mm256_permute2x128_si256(v, v, 1));
    return sort_bitonic_fours(v);
  }

  // A bitonic sort of the 8 lanes: sorted pairs, then fours, then all
  // eight, each merge comparing lane i with its mirror in the group (the
  // lower half of a group against the upper reversed), then halving.
  static Vector sort_lanes(Vector v) {
    v = exchange<0xAA>(v, _mm256_shuffle_epi32(v, 0xB1));
    v = exchange<0xCC>(v, _mm256_shuffle_epi32(v, 0x1B));
    v = exchange<0xAA>(v, _mm256_shuffle_epi32(v, 0xB1));
    v = exchange<0xF0>(v, reverse(v));
    return sort_bitonic_fours(v);
  }

  // Each pair of lanes that `other` brings together, the maximum to the
  // lanes set in `upper`.
  template <int upper> static Vector exchange(Vector v, Vector other) {
    return _mm256_blend_epi32(min(v, other), max(v, other), upper);
  }

  // Compare-exchange at distances 2 and 1: each bitonic four ascending.
  static Vector sort_bitonic_fours(Vector v) {
    v = exchange<0xCC>(v, _mm256_shuffle_epi32(v, 0x4E));
    return exchange<0xAA>(v, _mm256_shuffle_epi32(v, 0xB1));
  }
};

} // namespace

constinit const Merge_Kernel avx2_kernel = network::kernel<Avx2_Ops>("avx2");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
