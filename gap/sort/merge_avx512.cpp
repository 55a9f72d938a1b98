// The merge of Merge_Sort on 16 lanes of AVX-512F: a bitonic merging network
// takes 16 values at a time, and two independent parts of the merge run in
// lock step.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// GCC 12 takes the idiom its own AVX-512 header uses for an undefined
// vector for a read of an uninitialised one (GCC bug 105593, fixed in 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include "gap/base.h"
#include "gap/platform/target_region.h"
#include "gap/sort/merge_kernel.h"
#include "gap/sort/merge_parts.h"

GAPFIND_TARGET_REGION_BEGIN("avx512f")

#include "gap/sort/network_kernel.h"

namespace gap::detail {
namespace {

struct Avx512_Ops {
  using Vector = __m512i;
  static constexpr std::size_t lanes = 16;
  static constexpr Cpu_Features needs = cpu::avx512f;

  static Vector load(const Value *from) { return _mm512_loadu_si512(from); }
  static void store(Value *to, Vector v) { _mm512_storeu_si512(to, v); }

  static __mmask16 first_lanes(std::size_t count) {
    return static_cast<__mmask16>((1U << count) - 1);
  }

  static Vector load_first(const Value *from, std::size_t count) {
    return _mm512_mask_loadu_epi32(_mm512_set1_epi32(network_padding),
                                   first_lanes(count), from);
  }

  static void store_first(Value *to, Vector v, std::size_t count) {
    _mm512_mask_storeu_epi32(to, first_lanes(count), v);
  }

  static Vector min(Vector a, Vector b) { return _mm512_min_epi32(a, b); }
  static Vector max(Vector a, Vector b) { return _mm512_max_epi32(a, b); }

  static Vector reverse(Vector v) {
    return _mm512_permutexvar_epi32(
        _mm512_set_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
        v);
  }

  // Compare-exchange at distances 8, 4, 2 and 1, keeping the maximum in the
  // upper lane of each pair.
  static Vector sort_bitonic(Vector v) {
    v = exchange(v, _mm512_shuffle_i64x2(v, v, _MM_SHUFFLE(1, 0, 3, 2)),
                 0xFF00);
    return sort_bitonic_eights(v);
  }

  // A bitonic sort of the 16 lanes: sorted pairs, fours, eights, then all
  // sixteen, each merge comparing lane i with its mirror in the group (the
  // lower half of a group against the upper reversed), then halving.
  static Vector sort_lanes(Vector v) {
    v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB), 0xAAAA);
    v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_ABCD), 0xCCCC);
    v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB), 0xAAAA);
    const Vector mirror_in_eights =
        _mm512_set_epi32(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    v = exchange(v, _mm512_permutexvar_epi32(mirror_in_eights, v), 0xF0F0);
    v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC), 0xCCCC);
    v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB), 0xAAAA);
    v = exchange(v, reverse(v), 0xFF00);
    return sort_bitonic_eights(v);
  }

  // Each pair of lanes that `other` brings together, the maximum to the
  // lanes set in `upper`.
  static Vector exchange(Vector v, Vector other, __mmask16 upper) {
    return _mm512_mask_max_epi32(min(v, other), upper, v, other);
  }

  // Compare-exchange at distances 4, 2 and 1: each bitonic eight ascending.
  static Vector sort_bitonic_eights(Vector v) {
    v = exchange(v, _mm512_shuffle_i64x2(v, v, _MM_SHUFFLE(2, 3, 0, 1)),
                 0xF0F0);
    v = exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC), 0xCCCC);
    return exchange(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB), 0xAAAA);
  }
};

} // namespace

constinit const Merge_Kernel avx512_kernel =
    network::kernel<Avx512_Ops>("avx512");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
