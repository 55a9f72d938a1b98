// The minimum gap's scan on 8 lanes of AVX2.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <immintrin.h>

#include "gap/base.h"
#include "gap/minimum_gap.h"
#include "gap/simd/cpu_features.h"
#include "gap/simd/target_region.h"

GAPFIND_TARGET_REGION_BEGIN("avx2")

#include "gap/minimum_gap_scan.h"
#include "gap/simd/avx2.h"

namespace gap::detail {
namespace {
struct Target : simd::Avx2 {};
} // namespace

constinit const Gap_Scan avx2_gap_scan = gap_scan::scan<Target>("avx2");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
