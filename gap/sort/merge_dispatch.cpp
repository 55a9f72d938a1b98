// The merge kernels this processor runs, found once at the first sort.
#include <span>

#include "gap/simd/built_targets.h"
#include "gap/simd/targets.h"
#include "gap/sort/kernel.h"

namespace gap::detail {
namespace {

// Every kernel built in, in the order Merge_Sort prefers them.
#define GAPFIND_KERNEL_ADDRESS(target) , &target##_kernel
using Kernels =
    Built_Targets<Merge_Kernel, &scalar_kernel GAPFIND_KERNEL_TARGETS(
                                    GAPFIND_KERNEL_ADDRESS)>;
#undef GAPFIND_KERNEL_ADDRESS

} // namespace

std::span<const Built<Merge_Kernel>> built_kernels() {
  return Kernels::built();
}

std::span<const Merge_Kernel> supported_kernels() {
  return Kernels::supported();
}

} // namespace gap::detail
