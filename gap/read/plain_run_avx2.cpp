// The run reader on AVX2: a chunk's masks from two 32-byte compares or
// shuffles each, and four tokens converted by one chain of 256-bit
// multiply-adds (plain_run_ops.h over avx2_bytes.h).
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "gap/base.h"
#include "gap/read/plain_run.h"
#include "gap/read/token_syntax.h"
#include "gap/simd/cpu_features.h"
#include "gap/simd/target_region.h"

// The region also enables BMI1, BMI2 and POPCNT, which every AVX2 processor has
// (checked at run time with it): without them, the trailing-zero count of 0 and
// the count of set bits each cost a branch or a call.
GAPFIND_TARGET_REGION_BEGIN("avx2,bmi,bmi2,popcnt")

#include "gap/read/plain_run_loop.h"
#include "gap/read/plain_run_ops.h"
#include "gap/simd/avx2_bytes.h"

namespace gap::detail {
namespace {
struct Target : simd::Avx2_Bytes {};
} // namespace

constinit const Plain_Run_Reader avx2_run_reader =
    plain_run::reader<plain_run::Vector_Run_Ops<Target>>("avx2");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
