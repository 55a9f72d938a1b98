// The vector features the processor has and the system saves the registers of.
#ifndef GAPFIND_SIMD_CPU_FEATURES_H
#define GAPFIND_SIMD_CPU_FEATURES_H

#include <cstdint>

namespace gap::detail {

// A set of processor features, one bit each (see `cpu`).
using Cpu_Features = std::uint32_t;

namespace cpu {
inline constexpr Cpu_Features sse4_1 = 1U << 0;
inline constexpr Cpu_Features avx2 = 1U << 1;
// BMI1, BMI2 and POPCNT, the bit instructions that came with AVX2.
inline constexpr Cpu_Features avx2_bits = 1U << 2;
inline constexpr Cpu_Features avx512f = 1U << 3;
inline constexpr Cpu_Features avx512bw = 1U << 6;
// Advanced SIMD, and the Scalable Vector Extension, which no target needs yet:
// what 64-bit ARM Linux tells of its processor.
inline constexpr Cpu_Features neon = 1U << 4;
inline constexpr Cpu_Features sve = 1U << 5;
} // namespace cpu

// Detected once, at the first call; none where no vector code is built.
Cpu_Features cpu_features();

// Whether this processor has every feature of `needed`.
inline bool cpu_has(Cpu_Features needed) {
  return (cpu_features() & needed) == needed;
}

} // namespace gap::detail

#endif
