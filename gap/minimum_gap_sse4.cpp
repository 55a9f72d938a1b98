// The minimum gap's scan on 4 lanes of SSE4.1.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <immintrin.h>

#include "gap/base.h"
#include "gap/minimum_gap.h"
#include "gap/simd/cpu_features.h"
#include "gap/simd/target_region.h"

GAPFIND_TARGET_REGION_BEGIN("sse4.1")

#include "gap/minimum_gap_scan.h"
#include "gap/simd/sse4.h"

namespace gap::detail {
namespace {
struct Target : simd::Sse4 {};
} // namespace

constinit const Gap_Scan sse4_gap_scan = gap_scan::scan<Target>("sse4");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
