// The merge kernel on 4 lanes of plain C++: the vector kernels' networks and
// driver on any processor, so that they are tested everywhere. Not used by
// Merge_Sort, whose scalar merge is faster.
#include "gap/simd/emulated.h"
#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {
struct Target : simd::Emulated {};
} // namespace

constinit const Merge_Kernel emulated_kernel =
    network::kernel<Target>("emulated");

} // namespace gap::detail
