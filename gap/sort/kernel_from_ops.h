// A vector target's merge kernel built from its operations: the large merge
// (large_merge.h) for large merges, the block sort's networks (block_sort.h)
// for blocks and small merges. A target's file defines its Ops and from them
// its TARGET_kernel (kernel.h) inside its target region, including this file
// after every other header (large_merge.h says why).
#ifndef GAPFIND_SORT_KERNEL_FROM_OPS_H
#define GAPFIND_SORT_KERNEL_FROM_OPS_H

#include "gap/sort/block_sort.h"
#include "gap/sort/kernel.h"
#include "gap/sort/large_merge.h"

namespace gap::detail::network {

// A target's operations for a whole kernel, and the processor features its
// instructions need.
template <class Ops>
concept Kernel_Ops = Block_Ops<Ops> && requires {
  { Ops::needs } -> std::convertible_to<Cpu_Features>;
};

// The kernel named `name` over Ops.
template <Kernel_Ops Ops> constexpr Merge_Kernel kernel(const char *name) {
  return {name, Ops::needs, &merge_network<Ops>, &merge_small<Ops>,
          &sort_block<Ops>};
}

} // namespace gap::detail::network

#endif
