/*
 * Checks gap::Merge_Sort against std::sort: each sorts its own copy of the same input, and the two
 * results must be equal. Fixed arrays cover ties, sorted and reversed order and the extreme
 * values, and random ones cover sizes up to 65537. Counts below two are tested apart, on an array
 * that must stay as it was.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "gap/gap.h"

namespace {

using gap::Value;
using Values = std::vector<Value>;

constexpr Value lowest = std::numeric_limits<Value>::min();
constexpr Value highest = std::numeric_limits<Value>::max();

Values merge_sorted(Values values) {
  gap::Merge_Sort(values.data(), static_cast<std::int32_t>(values.size()));
  return values;
}

Values std_sorted(Values values) {
  std::sort(values.begin(), values.end());
  return values;
}

TEST(MergeSort, SortsTableOfArrays) {
  const std::vector<Values> table = {
      {7},
      {5, 3},
      {3, 3},
      {3, 1, 2},
      {2, 9, 4, 9, 1},
      {1, 2, 3, 4, 5, 6, 7, 8},
      {8, 7, 6, 5, 4, 3, 2, 1},
      {4, 4, 4, 4, 4, 4, 4},
      {highest, lowest, 0, -1, 1, lowest, highest},
      {lowest, highest},
      {highest, highest - 1, lowest + 1, lowest},
  };
  for (const Values &input : table) {
    EXPECT_EQ(merge_sorted(input), std_sorted(input))
        << "input size " << input.size();
  }
}

// The array is out of order on purpose: a call that took in more than its count would change it.
// The null pointer goes only with a count of zero.
TEST(MergeSort, LeavesCountsBelowTwoAlone) {
  Values values = {9, 1, 5};
  gap::Merge_Sort(values.data(), 1);
  gap::Merge_Sort(values.data(), 0);
  gap::Merge_Sort(values.data(), -4);
  gap::Merge_Sort(nullptr, 0);
  EXPECT_EQ(values, (Values{9, 1, 5}));
}

TEST(MergeSort, MatchesStdSortOnRandomArrays) {
  std::mt19937 random(20261221);
  std::uniform_int_distribution<Value> full(lowest, highest);
  // Only seven distinct values, so every array of eight or more has duplicates.
  std::uniform_int_distribution<Value> narrow(-3, 3);
  std::vector<std::size_t> sizes;
  for (std::size_t n = 1; n <= 130; ++n) {
    sizes.push_back(n);
  }
  for (const std::size_t n : {255, 256, 257, 1000, 4097, 65537}) {
    sizes.push_back(n);
  }
  for (const std::size_t n : sizes) {
    for (auto *distribution : {&full, &narrow}) {
      Values input(n);
      for (Value &v : input) {
        v = (*distribution)(random);
      }
      ASSERT_EQ(merge_sorted(input), std_sorted(input)) << "size " << n;
    }
  }
}

} // namespace
