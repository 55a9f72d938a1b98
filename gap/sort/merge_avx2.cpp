// Merge_Sort's kernel on 8 lanes of AVX2.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <immintrin.h>

#include "gap/base.h"
#include "gap/simd/cpu_features.h"
#include "gap/simd/target_region.h"
#include "gap/sort/kernel.h"
#include "gap/sort/merge_parts.h"

// Shared headers come before the region: the linker may keep one file's copy of an inline function
// for the whole program, and that copy must not need AVX2.
GAPFIND_TARGET_REGION_BEGIN("avx2")

#include "gap/simd/avx2.h"
#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {
// Being local to this file, it makes the templates instantiated over it local too.
struct Target : simd::Avx2 {};
} // namespace

constinit const Merge_Kernel avx2_kernel = network::kernel<Target>("avx2");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
