// The minimum gap's scan on 16 lanes of AVX-512F.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gap/base.h"
#include "gap/minimum_gap.h"
#include "gap/simd/avx512_intrinsics.h"
#include "gap/simd/cpu_features.h"

// The headers above come first so that their code stays outside the region; include guards empty
// their repeats inside.
GAPFIND_AVX512_REGION_BEGIN("avx512f")

#include "gap/minimum_gap_scan.h"
#include "gap/simd/avx512.h"

namespace gap::detail {
namespace {
// A type local to this file keeps the linker from merging these template instantiations with
// another file's.
struct Target : simd::Avx512_On<GAPFIND_AVX512_NEEDS(cpu::avx512f)> {};
} // namespace

constinit const Gap_Scan GAPFIND_AVX512_NAMED(gap_scan) =
    gap_scan::scan<Target>(GAPFIND_AVX512_NAME);

} // namespace gap::detail

GAPFIND_AVX512_REGION_END()
