// A vector target's merge kernel built from its primitives (gap/simd/): the
// large merge (large_merge.h) for large merges, the block sort's networks
// (block_sort.h) for blocks and small merges, all over Lane_Network
// (lane_network.h). A target's file includes its primitives and this file
// inside its target region, after every other header (large_merge.h says
// why), and defines its TARGET_kernel (kernel.h) from them, over a type of
// its own derived from the primitives in an unnamed namespace: the networks
// instantiated on it are then the file's own, inlined as its static functions
// would be.
#ifndef GAPFIND_SORT_KERNEL_FROM_OPS_H
#define GAPFIND_SORT_KERNEL_FROM_OPS_H

#include "gap/simd/primitives.h"
#include "gap/sort/block_sort.h"
#include "gap/sort/kernel.h"
#include "gap/sort/lane_network.h"
#include "gap/sort/large_merge.h"

namespace gap::detail::network {

// The kernel named `name` over the primitives S.
template <simd::Primitives S> constexpr Merge_Kernel kernel(const char *name) {
  using Ops = Lane_Network<S>;
  return {name, S::needs, &merge_network<Ops>, &merge_small<Ops>,
          &sort_block<Ops>};
}

} // namespace gap::detail::network

#endif
