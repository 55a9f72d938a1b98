#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/gap.h"
#include "gap/sort/kernel.h"
#include "tests/every_target.h"

namespace {

using gap::Value;
using Values = std::vector<Value>;

constexpr Value lowest = std::numeric_limits<Value>::min();
constexpr Value highest = std::numeric_limits<Value>::max();

// The block sorts and small merges write into a buffer whose last
// marker_tail values hold marker: a padding lane written back past the
// output would overwrite it.
constexpr std::size_t marker_tail = 32;
constexpr Value marker = 0x5A5A5A5A;

Values merge_sorted(Values values) {
  gap::Merge_Sort(values.data(), static_cast<std::int32_t>(values.size()));
  return values;
}

Values kernel_sorted(Values values, const gap::detail::Merge_Kernel &kernel) {
  gap::detail::merge_sort_with(
      values.data(), static_cast<std::int32_t>(values.size()), kernel);
  return values;
}

using MergeKernel = Every_Target<gap::detail::Merge_Kernel>;

Values std_sorted(Values values) {
  std::sort(values.begin(), values.end());
  return values;
}

TEST_P(MergeKernel, SortsTableOfArrays) {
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
    EXPECT_EQ(kernel_sorted(input, code()), std_sorted(input))
        << "input size " << input.size();
  }
}

TEST(MergeSort, LeavesCountsBelowTwoAlone) {
  Values values = {9, 1, 5};
  gap::Merge_Sort(values.data(), 1);
  gap::Merge_Sort(values.data(), 0);
  gap::Merge_Sort(values.data(), -4);
  gap::Merge_Sort(nullptr, 0);
  EXPECT_EQ(values, (Values{9, 1, 5}));
}

TEST_P(MergeKernel, MatchesStdSortOnRandomArrays) {
  std::mt19937 random(20261221);
  std::uniform_int_distribution<Value> full(lowest, highest);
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
      ASSERT_EQ(kernel_sorted(input, code()), std_sorted(input))
          << "size " << n;
    }
  }
}

// Shapes where a merge's runs do not interleave evenly: one run wholly
// before the other, long stretches from one run, plateaus of equal values.
TEST_P(MergeKernel, MatchesStdSortOnShapedArrays) {
  using Shape = Value (*)(std::size_t i, std::size_t n);
  const Shape shapes[] = {
      [](std::size_t i, std::size_t) { return static_cast<Value>(i); },
      [](std::size_t i, std::size_t n) { return static_cast<Value>(n - i); },
      [](std::size_t i, std::size_t) { return static_cast<Value>(i % 37); },
      [](std::size_t i, std::size_t n) {
        return static_cast<Value>(i < n / 2 ? i : n - i);
      },
      [](std::size_t i, std::size_t n) {
        return i < n / 3 ? lowest : i < 2 * n / 3 ? 0 : highest;
      },
      [](std::size_t i, std::size_t) {
        return static_cast<Value>(i % 2 == 0 ? i : 0 - i);
      },
  };
  for (const std::size_t n : {256, 257, 383, 1000, 4096, 4097, 100003}) {
    for (std::size_t s = 0; s != std::size(shapes); ++s) {
      Values input(n);
      for (std::size_t i = 0; i != n; ++i) {
        input[i] = shapes[s](i, n);
      }
      ASSERT_EQ(kernel_sorted(input, code()), std_sorted(input))
          << "shape " << s << ", size " << n;
    }
  }
}

// Two runs as a call's halves are (the right one as long or one longer),
// merged straight by the kernel: every way the runs can overlap, at a few
// short lengths, at every length from a call just too large for the small
// merge to one past where the vector merges split into more parts (so that
// each part ends at every place in a block), and at a longer one.
TEST_P(MergeKernel, MergesRunsAsStdMergeDoes) {
  std::mt19937 random(7);
  std::vector<std::size_t> left_counts = {1, 2, 15, 16, 17, 31, 64, 3000};
  for (std::size_t count = 120; count <= 1100; ++count) {
    left_counts.push_back(count);
  }
  for (const std::size_t left_count : left_counts) {
    for (const std::size_t extra : {0, 1}) {
      for (const Value spread : {2, 1000, highest}) {
        std::uniform_int_distribution<Value> values(-spread, spread);
        Values left(left_count);
        Values right(left_count + extra);
        for (Value &v : left) {
          v = values(random);
        }
        for (Value &v : right) {
          v = values(random) / 2 + (spread == 1000 ? 3 * spread / 2 : 0);
        }
        std::sort(left.begin(), left.end());
        std::sort(right.begin(), right.end());
        Values expected(left.size() + right.size());
        Values got(expected.size());
        std::merge(left.begin(), left.end(), right.begin(), right.end(),
                   expected.begin());
        code().merge(left.data(), left.size(), right.data(), right.size(),
                     got.data());
        ASSERT_EQ(got, expected)
            << left_count << " + " << right.size() << ", spread " << spread;
      }
    }
  }
}

// The foot of the recursion on its own: every count up to a block, values
// spread wide, crowded with duplicates, or holding the largest value (which
// the networks also pad with). The block lies in a buffer with a marker
// tail.
TEST_P(MergeKernel, SortsEachBlockWritingNothingPastIt) {
  std::mt19937 random(3);
  std::uniform_int_distribution<Value> full(lowest, highest);
  std::uniform_int_distribution<Value> narrow(-2, 2);
  std::uniform_int_distribution<Value> top(highest - 2, highest);
  for (std::size_t count = 0; count <= gap::detail::block_max; ++count) {
    for (auto *distribution : {&full, &narrow, &top}) {
      Values buffer(count + marker_tail, marker);
      for (std::size_t i = 0; i != count; ++i) {
        buffer[i] = (*distribution)(random);
      }
      const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(count);
      const Values expected = std_sorted(Values(buffer.begin(), end));
      code().sort_block(buffer.data(), count);
      ASSERT_EQ(Values(buffer.begin(), end), expected) << "count " << count;
      ASSERT_EQ(Values(end, buffer.end()), Values(marker_tail, marker))
          << "count " << count;
    }
  }
}

// The small merges on their own: every pair of halves a call of at most
// small_merge_max values has, with runs spread wide, crowded with duplicates,
// all equal, holding the extremes (the largest value is also what the
// networks pad with), or one wholly below the other. The output lies in a
// buffer with a marker tail.
TEST_P(MergeKernel, MergesSmallRunsWritingNothingPastThem) {
  std::mt19937 random(5);
  std::uniform_int_distribution<Value> full(lowest, highest);
  std::uniform_int_distribution<Value> narrow(-2, 2);
  std::uniform_int_distribution<Value> top(highest - 2, highest);
  std::uniform_int_distribution<Value> ends(0, 1);
  std::uniform_int_distribution<Value> below(lowest, 0);
  std::uniform_int_distribution<Value> above(0, highest);
  using Draw = std::function<Value()>;
  struct Kind {
    const char *name;
    Draw left;
    Draw right;
  };
  const Draw wide = [&] { return full(random); };
  const Draw crowded = [&] { return narrow(random); };
  const Draw equal = [] { return Value{9}; };
  const Draw near_top = [&] { return top(random); };
  const Draw extreme = [&] { return ends(random) == 0 ? lowest : highest; };
  const Draw low = [&] { return below(random); };
  const Draw high = [&] { return above(random); };
  const Kind kinds[] = {
      {"wide", wide, wide},          {"crowded", crowded, crowded},
      {"equal", equal, equal},       {"near the top", near_top, near_top},
      {"extreme", extreme, extreme}, {"left below", low, high},
      {"right below", high, low},
  };
  const auto sorted_run = [](std::size_t count, const Draw &draw) {
    Values run(count);
    std::generate(run.begin(), run.end(), draw);
    std::sort(run.begin(), run.end());
    return run;
  };
  for (std::size_t count = 0; count <= gap::detail::small_merge_max; ++count) {
    for (const Kind &kind : kinds) {
      for (int trial = 0; trial != 4; ++trial) {
        const Values left = sorted_run(count / 2, kind.left);
        const Values right = sorted_run(count - count / 2, kind.right);
        Values expected(count);
        std::merge(left.begin(), left.end(), right.begin(), right.end(),
                   expected.begin());
        Values buffer(count + marker_tail, marker);
        code().merge_small(left.data(), left.size(), right.data(), right.size(),
                           buffer.data());
        const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(count);
        ASSERT_EQ(Values(buffer.begin(), end), expected)
            << left.size() << " + " << right.size() << ", " << kind.name;
        ASSERT_EQ(Values(end, buffer.end()), Values(marker_tail, marker))
            << left.size() << " + " << right.size() << ", " << kind.name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKernel, MergeKernel,
    ::testing::ValuesIn(tested_targets({gap::detail::emulated_kernel,
                                        gap::detail::avx512_simde_kernel},
                                       gap::detail::built_kernels())),
    target_name);

TEST(MergeSort, SortsWithTheFastestKernel) {
  std::mt19937 random(11);
  Values input(100000);
  for (Value &v : input) {
    v = static_cast<Value>(random());
  }
  EXPECT_EQ(merge_sorted(input), std_sorted(input));
}

} // namespace
