// The minimum gap's scan on 4 lanes of plain C++, so that the scan written
// once is tested on any processor.
#include "gap/minimum_gap_scan.h"
#include "gap/simd/emulated.h"

namespace gap::detail {
namespace {
struct Target : simd::Emulated {};
} // namespace

constinit const Gap_Scan emulated_gap_scan = gap_scan::scan<Target>("emulated");

} // namespace gap::detail
