// The run reader on AVX-512BW: a chunk's 64 bytes in one vector, each mask one
// compare into a mask register, its token ends by compresses; eight tokens
// converted by one chain of 512-bit multiply-adds (plain_run_ops.h over
// avx512_bytes.h).
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gap/base.h"
#include "gap/read/plain_run.h"
#include "gap/read/token_syntax.h"
#include "gap/simd/avx512_intrinsics.h"
#include "gap/simd/cpu_features.h"

// AVX-512BW processors have AVX2 and its bit instructions too (checked at run
// time with it), which the token ends take.
GAPFIND_AVX512_REGION_BEGIN("avx512f,avx512bw,avx2,bmi,bmi2,popcnt")

#include "gap/read/plain_run_loop.h"
#include "gap/read/plain_run_ops.h"
#include "gap/simd/avx512_bytes.h"

namespace gap::detail {
namespace {
struct Target : simd::Avx512bw_Bytes_On<GAPFIND_AVX512_NEEDS(
                    cpu::avx512bw | cpu::avx2 | cpu::avx2_bits)> {};
} // namespace

constinit const Plain_Run_Reader GAPFIND_AVX512_NAMED(run_reader) =
    plain_run::reader<plain_run::Vector_Run_Ops<Target>>(GAPFIND_AVX512_NAME);

} // namespace gap::detail

GAPFIND_AVX512_REGION_END()
