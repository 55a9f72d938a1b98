// The minimum gap of values already read.
#ifndef GAPFIND_MINIMUM_GAP_H
#define GAPFIND_MINIMUM_GAP_H

#include <cstddef>
#include <span>

#include "gap/base.h"
#include "gap/simd/built_targets.h"
#include "gap/simd/cpu_features.h"
#include "gap/simd/targets.h"

namespace gap::detail {

// The smallest difference between neighbours of sorted[0, count), count >= 2.
// Exact over the whole 32-bit range.
using Gap_Function = Gap (*)(const Value *sorted, std::size_t count);

// One target's version of the scan: the plain one, or the scan of
// minimum_gap_scan.h over a target's primitives (minimum_gap_TARGET.cpp).
struct Gap_Scan {
  const char *name;
  Cpu_Features needs; // what a processor must have to run it
  Gap_Function scan;
};

extern const Gap_Scan scalar_gap_scan;

#define GAPFIND_DECLARE_GAP_SCAN(target)                                       \
  extern const Gap_Scan target##_gap_scan;
GAPFIND_GAP_SCAN_TARGETS(GAPFIND_DECLARE_GAP_SCAN)
#undef GAPFIND_DECLARE_GAP_SCAN

// The scan on the emulated target and on AVX-512 through SIMDe, which run on
// any processor; built into the tests alone.
extern const Gap_Scan emulated_gap_scan;
extern const Gap_Scan avx512_simde_gap_scan;

// Every scan built in: the scalar one, then the vector ones from the
// narrowest.
std::span<const Built<Gap_Scan>> built_gap_scans();

// The scan with the fastest version this processor runs.
Gap minimum_gap(const Value *sorted, std::size_t count);

} // namespace gap::detail

#endif
