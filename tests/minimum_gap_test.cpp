// Every gap scan against the plain scan of neighbours, on sorted values that
// use the whole 32-bit range, for each count up to a few vectors and with the
// smallest gap at each place.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "gap/base.h"
#include "gap/minimum_gap.h"
#include "tests/every_target.h"

namespace {

using gap::Gap;
using gap::Value;
using Values = std::vector<Value>;

constexpr Value lowest = std::numeric_limits<Value>::min();
constexpr Value highest = std::numeric_limits<Value>::max();

Gap plain_gap(const Values &sorted) {
  Gap best = std::numeric_limits<Gap>::max();
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    best = std::min(best, static_cast<Gap>(static_cast<Gap>(sorted[i + 1]) -
                                           static_cast<Gap>(sorted[i])));
  }
  return best;
}

using GapScan = Every_Target<gap::detail::Gap_Scan>;

// One gap of 2^31 or more, which a signed minimum would take for the
// smallest, at each place: the values climb from the lowest by `step` up to
// it, and from beyond it to the highest.
TEST_P(GapScan, TakesGapsAsUnsigned) {
  constexpr Value step = 1000;
  for (std::size_t count = 2; count <= 70; ++count) {
    for (std::size_t place = 0; place + 1 < count; ++place) {
      Values sorted(count);
      for (std::size_t i = 0; i != count; ++i) {
        sorted[i] = i <= place
                        ? lowest + static_cast<Value>(i) * step
                        : highest - static_cast<Value>(count - 1 - i) * step;
      }
      const Gap expected =
          count == 2 ? std::numeric_limits<Gap>::max() : Gap{step};
      ASSERT_EQ(code().scan(sorted.data(), sorted.size()), expected)
          << count << " values, the large gap at " << place;
    }
  }
}

// Each count from 2 to a few vectors of the widest target, the smallest gap at
// each place in turn, the other gaps spread over the whole range.
TEST_P(GapScan, FindsTheSmallestGapAtEachPlace) {
  std::mt19937 random(40);
  for (std::size_t count = 2; count <= 70; ++count) {
    for (std::size_t place = 0; place + 1 < count; ++place) {
      Values sorted(count);
      std::uniform_int_distribution<Value> any(lowest, highest);
      std::generate(sorted.begin(), sorted.end(), [&] { return any(random); });
      std::sort(sorted.begin(), sorted.end());
      // Neighbours at `place` as close as the others allow, or closer.
      sorted[place + 1] =
          sorted[place] +
          static_cast<Value>((static_cast<Gap>(sorted[place + 1]) -
                              static_cast<Gap>(sorted[place])) /
                             2);
      ASSERT_EQ(code().scan(sorted.data(), sorted.size()), plain_gap(sorted))
          << count << " values, smallest gap at " << place;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryGapScan, GapScan,
    ::testing::ValuesIn(tested_targets({gap::detail::emulated_gap_scan,
                                        gap::detail::avx512_simde_gap_scan},
                                       gap::detail::built_gap_scans())),
    target_name);

} // namespace
