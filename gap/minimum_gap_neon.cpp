// The minimum gap's scan on 4 lanes of NEON, the baseline of every ARMv8-A
// processor.
#include "gap/minimum_gap_scan.h"
#include "gap/simd/neon.h"

namespace gap::detail {
namespace {
struct Target : simd::Neon {};
} // namespace

constinit const Gap_Scan neon_gap_scan = gap_scan::scan<Target>("neon");

} // namespace gap::detail
