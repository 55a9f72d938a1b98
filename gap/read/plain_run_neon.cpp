// The run reader on NEON (Advanced SIMD), which every ARMv8-A processor has: a
// chunk's masks from four 16-byte compares or table lookups each, and four
// tokens converted by widening multiplies and pairwise adds, in pairs of
// vectors (plain_run_ops.h over neon_bytes.h).
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <arm_neon.h>

#include "gap/base.h"
#include "gap/read/plain_run.h"
#include "gap/read/token_syntax.h"
#include "gap/simd/cpu_features.h"

#include "gap/read/plain_run_loop.h"
#include "gap/read/plain_run_ops.h"
#include "gap/simd/neon_bytes.h"

namespace gap::detail {
namespace {
struct Target : simd::Neon_Bytes {};
} // namespace

constinit const Plain_Run_Reader neon_run_reader =
    plain_run::reader<plain_run::Vector_Run_Ops<Target>>("neon");

} // namespace gap::detail
