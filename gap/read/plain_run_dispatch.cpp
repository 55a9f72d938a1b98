// Which run readers this processor runs, found once at the first read.
#include <array>
#include <cstddef>
#include <span>

#include "gap/platform/cpu_features.h"
#include "gap/read/plain_run.h"

namespace gap::detail {
namespace {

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
  // The AVX2 reader also uses the bit instructions that came with it.
  const bool avx2 = cpu_features().avx2 && cpu_features().avx2_bits;
  readers.built[readers.built_count++] = {{"avx2", read_plain_run_avx2}, avx2};
  if (avx2) {
    readers.fastest = read_plain_run_avx2;
  }
#endif
#if GAPFIND_HAVE_NEON_TOKENS
  readers.built[readers.built_count++] = {{"neon", read_plain_run_neon}, true};
  readers.fastest = read_plain_run_neon;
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
