// The processor's features, detected once.
#include "gap/simd/cpu_features.h"

#include "gap/simd/targets.h"

#if GAPFIND_X86_64_VECTORS && defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#elif GAPFIND_ARM64_VECTORS
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace gap::detail {
namespace {

// `feature` where the processor has it, else none.
[[maybe_unused]] Cpu_Features has(bool supported, Cpu_Features feature) {
  return supported ? feature : Cpu_Features{0};
}

#if GAPFIND_X86_64_VECTORS && defined(__GNUC__)
// __builtin_cpu_supports asks the processor and the operating system: a feature
// counts only where the system saves its registers.
Cpu_Features ask_cpu() {
  __builtin_cpu_init();
  // GCC's builtin gives an int, Clang's a bool.
  return has(static_cast<bool>(__builtin_cpu_supports("sse4.1")), cpu::sse4_1) |
         has(static_cast<bool>(__builtin_cpu_supports("avx2")), cpu::avx2) |
         has(static_cast<bool>(__builtin_cpu_supports("bmi")) &&
                 static_cast<bool>(__builtin_cpu_supports("bmi2")) &&
                 static_cast<bool>(__builtin_cpu_supports("popcnt")),
             cpu::avx2_bits) |
         has(static_cast<bool>(__builtin_cpu_supports("avx512f")),
             cpu::avx512f) |
         has(static_cast<bool>(__builtin_cpu_supports("avx512bw")),
             cpu::avx512bw);
}
#elif GAPFIND_X86_64_VECTORS && defined(_MSC_VER)
// CPUID gives the processor's features; XGETBV whether the system saves the
// 256-bit (bits 1, 2) and 512-bit (bits 5 to 7) register state. Every 64-bit
// system saves the 128-bit one.
Cpu_Features ask_cpu() {
  constexpr int sse4_1_bit = 1 << 19;
  constexpr int avx_and_osxsave = (1 << 27) | (1 << 28);
  constexpr int popcnt_bit = 1 << 23;
  constexpr int bmi1_and_bmi2 = (1 << 3) | (1 << 8);
  constexpr int avx2_bit = 1 << 5;
  constexpr int avx512f_bit = 1 << 16;
  constexpr int avx512bw_bit = 1 << 30;
  int info[4] = {};
  __cpuid(info, 0);
  const int last_leaf = info[0];
  __cpuid(info, 1);
  const Cpu_Features sse4 = has((info[2] & sse4_1_bit) != 0, cpu::sse4_1);
  if (last_leaf < 7 || (info[2] & avx_and_osxsave) != avx_and_osxsave) {
    return sse4;
  }
  const bool popcnt = (info[2] & popcnt_bit) != 0;
  const unsigned long long saved = _xgetbv(0);
  const bool ymm_saved = (saved & 0x6) == 0x6;
  const bool zmm_saved = (saved & 0xE6) == 0xE6;
  __cpuidex(info, 7, 0);
  return sse4 | has(ymm_saved && (info[1] & avx2_bit) != 0, cpu::avx2) |
         has(popcnt && (info[1] & bmi1_and_bmi2) == bmi1_and_bmi2,
             cpu::avx2_bits) |
         has(zmm_saved && (info[1] & avx512f_bit) != 0, cpu::avx512f) |
         has(zmm_saved && (info[1] & avx512bw_bit) != 0, cpu::avx512bw);
}
#elif GAPFIND_ARM64_VECTORS
// The kernel's hardware capabilities: what the processor has and the system
// runs.
Cpu_Features ask_cpu() {
  const unsigned long capabilities = getauxval(AT_HWCAP);
  return has((capabilities & HWCAP_ASIMD) != 0, cpu::neon) |
         has((capabilities & HWCAP_SVE) != 0, cpu::sve);
}
#else
Cpu_Features ask_cpu() { return 0; }
#endif

} // namespace

Cpu_Features cpu_features() {
  static const Cpu_Features features = ask_cpu();
  return features;
}

} // namespace gap::detail
