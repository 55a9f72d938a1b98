// Which run readers this processor runs, found once at the first read.
#include <array>
#include <cstddef>
#include <span>

#include "gap/read/plain_run.h"

#if GAPFIND_HAVE_AVX2_TOKENS && defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace gap::detail {
namespace {

#if GAPFIND_HAVE_AVX2_TOKENS && defined(__GNUC__)
// The compiler's runtime asks the processor and the operating system: AVX2
// counts only where the system saves its registers. The AVX2 reader also
// uses the bit instructions that came with it.
bool cpu_has_avx2() {
  __builtin_cpu_init();
  return static_cast<bool>(__builtin_cpu_supports("avx2")) &&
         static_cast<bool>(__builtin_cpu_supports("bmi")) &&
         static_cast<bool>(__builtin_cpu_supports("bmi2")) &&
         static_cast<bool>(__builtin_cpu_supports("popcnt"));
}
#elif GAPFIND_HAVE_AVX2_TOKENS && defined(_MSC_VER)
// CPUID says what the processor has; XGETBV whether the system saves the
// 256-bit register state (bits 1 and 2).
bool cpu_has_avx2() {
  constexpr int avx_and_osxsave = (1 << 27) | (1 << 28);
  constexpr int avx2_bit = 1 << 5;
  int info[4] = {};
  __cpuid(info, 0);
  if (info[0] < 7) {
    return false;
  }
  __cpuid(info, 1);
  if ((info[2] & avx_and_osxsave) != avx_and_osxsave ||
      (_xgetbv(0) & 0x6) != 0x6) {
    return false;
  }
  __cpuidex(info, 7, 0);
  return (info[1] & avx2_bit) != 0;
}
#endif

struct Run_Readers {
  std::array<Built_Run_Reader, 2> built{};
  std::size_t built_count = 0;
  Plain_Run_Function fastest = nullptr;
};

// The emulated reader is never the fastest: it is the vector readers' loop
// on plain C++, slower than the token-by-token path it would replace.
Run_Readers find_run_readers() {
  Run_Readers readers;
  readers.built[readers.built_count++] = {{"emulated", read_plain_run_emulated},
                                          true};
#if GAPFIND_HAVE_AVX2_TOKENS
  const bool avx2 = cpu_has_avx2();
  readers.built[readers.built_count++] = {{"avx2", read_plain_run_avx2}, avx2};
  if (avx2) {
    readers.fastest = read_plain_run_avx2;
  }
#endif
  return readers;
}

const Run_Readers &run_readers() {
  static const Run_Readers readers = find_run_readers();
  return readers;
}

} // namespace

std::span<const Built_Run_Reader> built_run_readers() {
  const Run_Readers &readers = run_readers();
  return {readers.built.data(), readers.built_count};
}

Plain_Run_Function fastest_run_reader() { return run_readers().fastest; }

} // namespace gap::detail
