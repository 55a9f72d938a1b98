// Merge_Sort's kernel on 16 lanes of AVX-512F.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "gap/base.h"
#include "gap/simd/avx512_intrinsics.h"
#include "gap/simd/cpu_features.h"
#include "gap/sort/kernel.h"
#include "gap/sort/merge_parts.h"

// Headers already included above are skipped by their guards when included again inside, so their
// functions are not built for AVX-512F.
GAPFIND_AVX512_REGION_BEGIN("avx512f")

#include "gap/simd/avx512.h"
#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {
struct Target : simd::Avx512_On<GAPFIND_AVX512_NEEDS(cpu::avx512f)> {};
} // namespace

// Initialized at compile time, so filling in the table runs no AVX-512F instruction at startup,
// before any kernel is chosen.
constinit const Merge_Kernel
    GAPFIND_AVX512_NAMED(kernel) = network::kernel<Target>(GAPFIND_AVX512_NAME);

} // namespace gap::detail

GAPFIND_AVX512_REGION_END()
