// What the processor, and the system that saves its registers, let the
// vector code use.
#ifndef GAPFIND_PLATFORM_CPU_FEATURES_H
#define GAPFIND_PLATFORM_CPU_FEATURES_H

namespace gap::detail {

struct Cpu_Features {
  bool avx2 = false;
  // BMI1, BMI2 and POPCNT, the bit instructions that came with AVX2.
  bool avx2_bits = false;
  bool avx512f = false;
};

// Asked once, at the first call; all false where no vector code is built.
const Cpu_Features &cpu_features();

} // namespace gap::detail

#endif
