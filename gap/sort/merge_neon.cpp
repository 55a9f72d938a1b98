// Merge_Sort's kernel on 4 lanes of NEON (Advanced SIMD), the baseline of
// every ARMv8-A processor.
#include "gap/simd/neon.h"
#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {
struct Target : simd::Neon {};
} // namespace

constinit const Merge_Kernel neon_kernel = network::kernel<Target>("neon");

} // namespace gap::detail
