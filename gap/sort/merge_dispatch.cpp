// Which merge kernels this processor runs, found once at the first sort.
#include <array>
#include <cstddef>

#include "gap/sort/merge_kernel.h"

#if GAPFIND_X86_KERNELS && defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace gap::detail {
namespace {

struct Cpu_Features {
  bool avx2 = false;
  bool avx512f = false;
};

#if GAPFIND_X86_KERNELS && defined(__GNUC__)
// The compiler's runtime asks the processor and the operating system: a
// feature counts only where the system saves its registers.
Cpu_Features cpu_features() {
  __builtin_cpu_init();
  // GCC's builtin gives an int, Clang's a bool.
  return {static_cast<bool>(__builtin_cpu_supports("avx2")),
          static_cast<bool>(__builtin_cpu_supports("avx512f"))};
}
#elif GAPFIND_X86_KERNELS && defined(_MSC_VER)
// CPUID says what the processor has; XGETBV whether the system saves the
// 256-bit (bits 1, 2) and 512-bit (bits 5 to 7) register state.
Cpu_Features cpu_features() {
  constexpr int avx_and_osxsave = (1 << 27) | (1 << 28);
  constexpr int avx2_bit = 1 << 5;
  constexpr int avx512f_bit = 1 << 16;
  int info[4] = {};
  __cpuid(info, 0);
  if (info[0] < 7) {
    return {};
  }
  __cpuid(info, 1);
  if ((info[2] & avx_and_osxsave) != avx_and_osxsave) {
    return {};
  }
  const unsigned long long saved = _xgetbv(0);
  const bool ymm_saved = (saved & 0x6) == 0x6;
  const bool zmm_saved = (saved & 0xE6) == 0xE6;
  __cpuidex(info, 7, 0);
  return {ymm_saved && (info[1] & avx2_bit) != 0,
          zmm_saved && (info[1] & avx512f_bit) != 0};
}
#endif

struct Kernel_List {
  std::array<Merge_Kernel, 3> kernels{};
  std::size_t count = 0;
};

Kernel_List find_kernels() {
  Kernel_List list;
  list.kernels[list.count++] = {"scalar", merge};
#if GAPFIND_X86_KERNELS
  const Cpu_Features features = cpu_features();
  if (features.avx2) {
    list.kernels[list.count++] = {"avx2", merge_avx2};
  }
  if (features.avx512f) {
    list.kernels[list.count++] = {"avx512", merge_avx512};
  }
#endif
  return list;
}

} // namespace

std::span<const Merge_Kernel> supported_kernels() {
  static const Kernel_List list = find_kernels();
  return {list.kernels.data(), list.count};
}

} // namespace gap::detail
