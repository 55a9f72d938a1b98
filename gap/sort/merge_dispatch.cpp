// Which merge kernels this processor runs, found once at the first sort.
#include <array>
#include <cstddef>

#include "gap/platform/cpu_features.h"
#include "gap/sort/merge_kernel.h"
#include "gap/sort/merge_scalar.h"

namespace gap::detail {
namespace {

// Every kernel built in, and the supported ones in the order Merge_Sort
// prefers them.
struct Kernel_Lists {
  std::array<Built_Kernel, 4> built{};
  std::size_t built_count = 0;
  std::array<Merge_Kernel, 3> supported{};
  std::size_t supported_count = 0;

  void add(Merge_Kernel kernel, bool runs, bool for_sorting) {
    built[built_count++] = {kernel, runs};
    if (runs && for_sorting) {
      supported[supported_count++] = kernel;
    }
  }
};

Kernel_Lists find_kernels() {
  Kernel_Lists lists;
  lists.add({"scalar", merge_scalar, merge_scalar, sort_block_scalar}, true,
            true);
  lists.add(
      {"emulated", merge_emulated, merge_small_emulated, sort_block_emulated},
      true, false);
  [[maybe_unused]] const Cpu_Features &features = cpu_features();
#if GAPFIND_HAVE_AVX2_KERNEL
  lists.add({"avx2", merge_avx2, merge_small_avx2, sort_block_avx2},
            features.avx2, true);
#endif
#if GAPFIND_HAVE_NEON_KERNEL
  lists.add({"neon", merge_neon, merge_small_neon, sort_block_neon}, true,
            true);
#endif
#if GAPFIND_HAVE_AVX512_KERNEL
  lists.add({"avx512", merge_avx512, merge_small_avx512, sort_block_avx512},
            features.avx512f, true);
#endif
  return lists;
}

const Kernel_Lists &kernel_lists() {
  static const Kernel_Lists lists = find_kernels();
  return lists;
}

} // namespace

std::span<const Built_Kernel> built_kernels() {
  const Kernel_Lists &lists = kernel_lists();
  return {lists.built.data(), lists.built_count};
}

std::span<const Merge_Kernel> supported_kernels() {
  const Kernel_Lists &lists = kernel_lists();
  return {lists.supported.data(), lists.supported_count};
}

} // namespace gap::detail
