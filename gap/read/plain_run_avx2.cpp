// The run reader on AVX2 (plain_run_avx2.h).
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
#include "gap/simd/target_region.h"

// The region also enables BMI1, BMI2 and POPCNT, which every AVX2 processor has
// (checked at run time with it): without them, the trailing-zero count of 0 and
// the count of set bits each cost a branch or a call.
GAPFIND_TARGET_REGION_BEGIN("avx2,bmi,bmi2,popcnt")

#include "gap/read/plain_run_avx2.h"

namespace gap::detail {
namespace {
struct Own {};
using Avx2_Ops = Avx2_Run_Ops<Own>;
static_assert(plain_run::Run_Ops<Avx2_Ops>);
} // namespace

constinit const Plain_Run_Reader avx2_run_reader =
    plain_run::reader<Avx2_Ops>("avx2");

} // namespace gap::detail

GAPFIND_TARGET_REGION_END()
