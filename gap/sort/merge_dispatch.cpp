// Which merge kernels this processor runs, found once at the first sort.
#include <array>
#include <cstddef>

#include "gap/platform/cpu_features.h"
#include "gap/platform/targets.h"
#include "gap/sort/merge_kernel.h"

namespace gap::detail {
namespace {

#define GAPFIND_KERNEL_ADDRESS(target) &target##_kernel,
// Every kernel built in, in the order Merge_Sort prefers them.
constexpr std::array built_in = {
    &scalar_kernel, GAPFIND_KERNEL_TARGETS(GAPFIND_KERNEL_ADDRESS)};
#undef GAPFIND_KERNEL_ADDRESS

struct Kernel_Lists {
  std::array<Built_Kernel, built_in.size()> built{};
  std::array<Merge_Kernel, built_in.size()> supported{};
  std::size_t supported_count = 0;
};

Kernel_Lists find_kernels() {
  Kernel_Lists lists;
  for (std::size_t i = 0; i != built_in.size(); ++i) {
    const Merge_Kernel &kernel = *built_in[i];
    const bool runs = cpu_has(kernel.needs);
    lists.built[i] = {kernel, runs};
    if (runs) {
      lists.supported[lists.supported_count++] = kernel;
    }
  }
  return lists;
}

const Kernel_Lists &kernel_lists() {
  static const Kernel_Lists lists = find_kernels();
  return lists;
}

} // namespace

std::span<const Built_Kernel> built_kernels() { return kernel_lists().built; }

std::span<const Merge_Kernel> supported_kernels() {
  const Kernel_Lists &lists = kernel_lists();
  return {lists.supported.data(), lists.supported_count};
}

} // namespace gap::detail
