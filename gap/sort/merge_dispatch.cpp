// Which merge kernels this processor runs, found once at the first sort.
#include <array>
#include <cstddef>

#include "gap/sort/merge_kernel.h"
#include "gap/sort/merge_scalar.h"

// Whether any kernel needs the processor asked what it has.
#define GAPFIND_VECTOR_KERNELS                                                 \
  (GAPFIND_HAVE_AVX2_KERNEL || GAPFIND_HAVE_AVX512_KERNEL)

#if GAPFIND_VECTOR_KERNELS && defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace gap::detail {
namespace {

struct Cpu_Features {
  bool avx2 = false;
  bool avx512f = false;
};

#if GAPFIND_VECTOR_KERNELS && defined(__GNUC__)
// The compiler's runtime asks the processor and the operating system: a
// feature counts only where the system saves its registers.
Cpu_Features cpu_features() {
  __builtin_cpu_init();
  // GCC's builtin gives an int, Clang's a bool.
  return {static_cast<bool>(__builtin_cpu_supports("avx2")),
          static_cast<bool>(__builtin_cpu_supports("avx512f"))};
}
#elif GAPFIND_VECTOR_KERNELS && defined(_MSC_VER)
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
  lists.add({"scalar", merge_scalar, sort_block_scalar}, true, true);
  lists.add({"emulated", merge_emulated, sort_block_emulated}, true, false);
#if GAPFIND_VECTOR_KERNELS
  const Cpu_Features features = cpu_features();
#endif
#if GAPFIND_HAVE_AVX2_KERNEL
  lists.add({"avx2", merge_avx2, sort_block_avx2}, features.avx2, true);
#endif
#if GAPFIND_HAVE_AVX512_KERNEL
  lists.add({"avx512", merge_avx512, sort_block_avx512}, features.avx512f,
            true);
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
