// Merge_Sort's kernel on 16 lanes of AVX-512F.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "gap/base.h"
#include "gap/simd/cpu_features.h"
#include "gap/simd/target_region.h"
#include "gap/sort/kernel.h"
#include "gap/sort/merge_parts.h"

// The tests build this file a second time with GAPFIND_AVX512_ON_SIMDE
// defined, on SIMDe's portable versions of the intrinsics: that kernel,
// avx512_simde_kernel, runs on any processor, so it needs no feature and
// has no target region.
#ifdef GAPFIND_AVX512_ON_SIMDE
#include "gap/simd/avx512_on_simde.h"
#else
// GCC 12 takes the idiom its own AVX-512 header uses for an undefined
// vector for a read of an uninitialised one (GCC bug 105593, fixed in 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

GAPFIND_TARGET_REGION_BEGIN("avx512f")
#endif

#include "gap/simd/avx512.h"
#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {
#ifdef GAPFIND_AVX512_ON_SIMDE
struct Target : simd::Avx512_On<0> {};
#else
struct Target : simd::Avx512_On<cpu::avx512f> {};
#endif
} // namespace

#ifdef GAPFIND_AVX512_ON_SIMDE
constinit const Merge_Kernel avx512_simde_kernel =
    network::kernel<Target>("avx512_simde");
#else
constinit const Merge_Kernel avx512_kernel = network::kernel<Target>("avx512");
#endif

} // namespace gap::detail

#ifndef GAPFIND_AVX512_ON_SIMDE
GAPFIND_TARGET_REGION_END()
#endif
