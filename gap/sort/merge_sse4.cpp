// Merge_Sort's kernel on 4 lanes of SSE4.1.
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

// A new header with ordinary inline functions belongs above this line, or they are compiled for
// SSE4.1.
GAPFIND_TARGET_REGION_BEGIN("sse4.1")

#include "gap/simd/sse4.h"
#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {
// A type of this file's own keeps the linker from merging its kernel's instantiations with another
// file's.
struct Target : simd::Sse4 {};
} // namespace

constinit const Merge_Kernel sse4_kernel = network::kernel<Target>("sse4");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
