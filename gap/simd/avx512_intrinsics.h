// What a file of AVX-512 code opens with: the intrinsics, and the names that
// differ where the tests build the file a second time with
// GAPFIND_AVX512_ON_SIMDE defined, on SIMDe's portable versions of the
// intrinsics (avx512_on_simde.h). That build's code runs on any processor:
// it needs no feature, has no target region, and its names end in _simde
// (avx512_simde_kernel, "avx512_simde"). Include it last of the headers
// before the region.
#ifndef GAPFIND_SIMD_AVX512_INTRINSICS_H
#define GAPFIND_SIMD_AVX512_INTRINSICS_H

#include "gap/simd/target_region.h"

#ifdef GAPFIND_AVX512_ON_SIMDE
#include "gap/simd/avx512_on_simde.h"

#define GAPFIND_AVX512_REGION_BEGIN(targets)
#define GAPFIND_AVX512_REGION_END()
#define GAPFIND_AVX512_NEEDS(features) 0
#define GAPFIND_AVX512_NAMED(code) avx512_simde_##code
#define GAPFIND_AVX512_NAME "avx512_simde"
#else
// GCC 12 takes the idiom its own AVX-512 header uses for an undefined
// vector for a read of an uninitialised one (GCC bug 105593, fixed in 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#define GAPFIND_AVX512_REGION_BEGIN(targets)                                   \
  GAPFIND_TARGET_REGION_BEGIN(targets)
#define GAPFIND_AVX512_REGION_END() GAPFIND_TARGET_REGION_END()
#define GAPFIND_AVX512_NEEDS(features) (features)
#define GAPFIND_AVX512_NAMED(code) avx512_##code
#define GAPFIND_AVX512_NAME "avx512"
#endif

#endif
