// The minimum gap's scan on 16 lanes of AVX-512F.
#include <array>
#include <cstddef>
#include <cstdint>

#include "gap/base.h"
#include "gap/minimum_gap.h"
#include "gap/simd/cpu_features.h"
#include "gap/simd/target_region.h"

// The tests build this file a second time with GAPFIND_AVX512_ON_SIMDE
// defined, as they do merge_avx512.cpp, which says why.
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

#include "gap/minimum_gap_scan.h"
#include "gap/simd/avx512.h"

namespace gap::detail {
namespace {
#ifdef GAPFIND_AVX512_ON_SIMDE
struct Target : simd::Avx512_On<0> {};
#else
struct Target : simd::Avx512_On<cpu::avx512f> {};
#endif
} // namespace

#ifdef GAPFIND_AVX512_ON_SIMDE
constinit const Gap_Scan avx512_simde_gap_scan =
    gap_scan::scan<Target>("avx512_simde");
#else
constinit const Gap_Scan avx512_gap_scan = gap_scan::scan<Target>("avx512");
#endif

} // namespace gap::detail

#ifndef GAPFIND_AVX512_ON_SIMDE
GAPFIND_TARGET_REGION_END()
#endif
