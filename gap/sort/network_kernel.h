// The merge kernel of a vector target, made by one template from the
// target's vector operations: the merge network (merge_network.h) for large
// merges, the block networks (block_network.h) for blocks and small merges.
// A target's file defines its Ops and, from them, its TARGET_kernel
// (merge_kernel.h), inside its target region, where it includes this file
// after every other header (merge_network.h says why).
#ifndef GAPFIND_SORT_NETWORK_KERNEL_H
#define GAPFIND_SORT_NETWORK_KERNEL_H

#include "gap/sort/block_network.h"
#include "gap/sort/merge_kernel.h"
#include "gap/sort/merge_network.h"

namespace gap::detail::network {

// The kernel named `name` over Ops, which also supplies
//   needs                      the processor features its instructions
//                              need (Cpu_Features).
template <class Ops> constexpr Merge_Kernel kernel(const char *name) {
  return {name, Ops::needs, &merge_network<Ops>, &merge_small<Ops>,
          &sort_block<Ops>};
}

} // namespace gap::detail::network

#endif
