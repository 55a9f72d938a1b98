// The kernel interface: what Merge_Sort calls for its merges, large and
// small, and for the blocks its recursion ends at, in a plain version and in
// vector versions for the processors that have them, chosen once at run
// time (merge_dispatch.cpp).
#ifndef GAPFIND_SORT_KERNEL_H
#define GAPFIND_SORT_KERNEL_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "gap/base.h"
#include "gap/simd/built_targets.h"
#include "gap/simd/cpu_features.h"
#include "gap/simd/targets.h"

namespace gap::detail {

// A merge kernel: merges the ascending runs left[0, left_count) and
// right[0, right_count), the halves of one call (right_count is left_count
// or left_count + 1), into out[0, left_count + right_count), which overlaps
// neither run. Every kernel writes the same values as the scalar merge, the
// reference; of equal values, which are alike, it may take either first.
using Merge_Function = void (*)(const Value *left, std::size_t left_count,
                                const Value *right, std::size_t right_count,
                                Value *out);

// Merge_Sort ends its recursion at a call of at most this many values,
// which the kernel sorts as a block: in vector registers, 32 sort faster
// than the recursion down to 2 and 3 values, and than blocks of 16 on
// ordered input (bench/NOTES.md).
inline constexpr std::size_t block_max = 32;

// A block sort: sorts values[0, count), count at most block_max, ascending,
// writing nothing past the count; it writes the values the recursion of
// Merge_Sort with the scalar merge writes. Equal values are alike.
using Block_Function = void (*)(Value *values, std::size_t count);

// The merges of calls of at most this many values are the kernel's small
// merge (Merge_Kernel::merge_small), which holds both runs in vectors: past
// 64 values AVX2's 16 registers spill, yet up to 256 one network still
// beats the streaming merge's steps and the scalar merge (bench/NOTES.md).
inline constexpr std::size_t small_merge_max = 8 * block_max;

struct Merge_Kernel {
  const char *name;
  Cpu_Features needs; // what a processor must have to run it
  // The merge of the halves of a call of more than small_merge_max values.
  Merge_Function merge;
  // The merge of the halves of a call of at most small_merge_max values, a
  // merge kernel for those counts alone; the vector ones hold both runs in
  // vectors, read padded past each run's end.
  Merge_Function merge_small;
  Block_Function sort_block;
};

// The scalar kernel, which every processor runs: the scalar merge
// (merge_scalar.h), and the recursion itself, halves copied out and merged
// back, for a block.
extern const Merge_Kernel scalar_kernel;

// Each vector target's kernel, TARGET_kernel, the merge network over that
// target's vector operations (kernel_from_ops.h, merge_TARGET.cpp); it runs
// only where the processor has their instructions.
#define GAPFIND_DECLARE_KERNEL(target)                                         \
  extern const Merge_Kernel target##_kernel;
GAPFIND_KERNEL_TARGETS(GAPFIND_DECLARE_KERNEL)
#undef GAPFIND_DECLARE_KERNEL

// The same network on 4 lanes of plain C++, on any processor, so that its
// parts, padding and finish are tested everywhere; built into the tests
// alone (merge_emulated.cpp).
extern const Merge_Kernel emulated_kernel;

// The AVX-512 kernel's own code on SIMDe's portable versions of its
// intrinsics, on any processor, so that it is tested where the processor
// lacks AVX-512; built into the tests alone (merge_avx512.cpp, built again).
extern const Merge_Kernel avx512_simde_kernel;

// Every kernel built in: the scalar one, then the vector ones from the
// narrowest.
std::span<const Built<Merge_Kernel>> built_kernels();

// The kernels Merge_Sort may use on this processor, the scalar one first and
// the fastest last.
std::span<const Merge_Kernel> supported_kernels();

// Merge_Sort with the given kernel for its merges and blocks; for tests and
// benchmarks, which run every kernel the processor has.
void merge_sort_with(Value *values, std::int32_t count,
                     const Merge_Kernel &kernel);

// merge_sort_with on the caller's scratch, `count` values that the sort
// may overwrite and that overlap no value.
void merge_sort_with(Value *values, std::int32_t count, Value *scratch,
                     const Merge_Kernel &kernel);

} // namespace gap::detail

#endif
