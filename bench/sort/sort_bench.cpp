// Merge_Sort, with each merge kernel this processor runs, against std::sort
// and std::stable_sort on the same arrays; and each kernel's block sort, the
// foot of the recursion, its small merge, the merge of the halves of the
// smaller calls, and its merge of the larger calls, alone.
//
// Each benchmark sorts a fresh copy of one input per iteration; only the sort
// is timed. After the last iteration the result is checked against the input
// sorted by std::sort (stretch by stretch for the block sorts and the
// merges), so a fast but wrong sort shows as an error, not a win.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gap/gap.h"
#include "gap/sort/kernel.h"

namespace {

using gap::Value;
using Values = std::vector<Value>;

// Every shape is made from this seed, so runs and machines compare alike.
constexpr std::uint32_t seed = 20261221;

// Ten thousand fits in the first-level cache, a million in the second, and
// ten million (the size the programs are measured at) in none.
constexpr std::int64_t sizes[] = {10'000, 1'000'000, 10'000'000};

struct Shape {
  const char *name;
  Values (*make)(std::size_t count);
};

Values random_values(std::size_t count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<Value> full(std::numeric_limits<Value>::min(),
                                            std::numeric_limits<Value>::max());
  Values values(count);
  std::generate(values.begin(), values.end(), [&] { return full(random); });
  return values;
}

Values sorted_values(std::size_t count) {
  Values values = random_values(count);
  std::sort(values.begin(), values.end());
  return values;
}

Values reversed_values(std::size_t count) {
  Values values = sorted_values(count);
  std::reverse(values.begin(), values.end());
  return values;
}

Values equal_values(std::size_t count) { return Values(count, 42); }

constexpr Shape shapes[] = {
    {"random", random_values},
    {"sorted", sorted_values},
    {"reversed", reversed_values},
    {"all_equal", equal_values},
};

Values all_sorted(Values values) {
  std::sort(values.begin(), values.end());
  return values;
}

Values unchanged(Values values) { return values; }

// Each stretch of `length` values (the last may be short) sorted on its own.
template <std::size_t length> Values stretches_sorted(Values values) {
  for (std::size_t start = 0; start < values.size(); start += length) {
    const std::size_t end = std::min(values.size(), start + length);
    std::sort(values.begin() + static_cast<std::ptrdiff_t>(start),
              values.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return values;
}

// The two halves of each stretch of `length` values (the last may be short)
// sorted on their own, as a call's halves are before its merge.
template <std::size_t length> Values halves_sorted(Values values) {
  for (std::size_t start = 0; start < values.size(); start += length) {
    const std::size_t count = std::min(values.size() - start, length);
    const auto first = values.begin() + static_cast<std::ptrdiff_t>(start);
    const auto middle = first + static_cast<std::ptrdiff_t>(count / 2);
    std::sort(first, middle);
    std::sort(middle, first + static_cast<std::ptrdiff_t>(count));
  }
  return values;
}

struct Sorter {
  std::string name;
  std::function<void(Values &)> sort;
  Values (*expected)(Values input) = all_sorted;
  // What the sorter is given: the shape as it is, or made ready for it.
  Values (*prepare)(Values shape) = unchanged;
};

// A kernel's block sort, the foot of Merge_Sort, run on every stretch of
// `length` values (at most block_max) of the array in turn.
template <std::size_t length>
Sorter block_sorter(const char *name, const gap::detail::Merge_Kernel &kernel) {
  static_assert(length <= gap::detail::block_max);
  return {std::string(name) + ":" + kernel.name,
          [kernel](Values &values) {
            for (std::size_t start = 0; start < values.size();
                 start += length) {
              kernel.sort_block(values.data() + start,
                                std::min(length, values.size() - start));
            }
          },
          stretches_sorted<length>};
}

// A kernel's merge, run on every stretch of `length` values of the array in
// turn, whose halves are sorted: copied out and merged back, as a call of
// Merge_Sort does.
template <std::size_t length>
Sorter merger(const char *name, const gap::detail::Merge_Kernel &kernel,
              gap::detail::Merge_Function merge) {
  return {std::string(name) + ":" + kernel.name,
          [merge](Values &values) {
            std::vector<Value> halves(length);
            for (std::size_t start = 0; start < values.size();
                 start += length) {
              const std::size_t count = std::min(length, values.size() - start);
              Value *const out = values.data() + start;
              std::copy(out, out + count, halves.data());
              merge(halves.data(), count / 2, halves.data() + count / 2,
                    count - count / 2, out);
            }
          },
          stretches_sorted<length>, halves_sorted<length>};
}

// Merge_Sort as the programs run it, then with each kernel, then the
// standard library's sorts, then each kernel's block sorts and merges
// alone.
std::vector<Sorter> sorters() {
  std::vector<Sorter> all = {{"Merge_Sort", [](Values &values) {
                                gap::Merge_Sort(
                                    values.data(),
                                    static_cast<std::int32_t>(values.size()));
                              }}};
  for (const gap::detail::Merge_Kernel &kernel :
       gap::detail::supported_kernels()) {
    all.push_back(
        {std::string("Merge_Sort:") + kernel.name, [kernel](Values &values) {
           gap::detail::merge_sort_with(
               values.data(), static_cast<std::int32_t>(values.size()), kernel);
         }});
  }
  all.push_back({"std::sort", [](Values &values) {
                   std::sort(values.begin(), values.end());
                 }});
  all.push_back({"std::stable_sort", [](Values &values) {
                   std::stable_sort(values.begin(), values.end());
                 }});
  // Blocks as long as they may be, and as long as the halving leaves them
  // at 10^7 values; the small merges; the merges of calls in few parts and
  // in many (large_merge.h).
  for (const gap::detail::Merge_Kernel &kernel :
       gap::detail::supported_kernels()) {
    all.push_back(block_sorter<gap::detail::block_max>("Block", kernel));
    all.push_back(block_sorter<20>("Block_20", kernel));
    all.push_back(merger<gap::detail::small_merge_max>("Small_Merge", kernel,
                                                       kernel.merge_small));
    all.push_back(merger<1024>("Merge_1024", kernel, kernel.merge));
    all.push_back(merger<8192>("Merge_8192", kernel, kernel.merge));
  }
  return all;
}

void run(benchmark::State &state, const Sorter &sorter, const Shape &shape) {
  const Values input =
      sorter.prepare(shape.make(static_cast<std::size_t>(state.range(0))));
  Values values;
  for (auto _ : state) {
    state.PauseTiming();
    values = input;
    state.ResumeTiming();
    sorter.sort(values);
    benchmark::DoNotOptimize(values.data());
  }
  if (values != sorter.expected(input)) {
    state.SkipWithError("the result is not the input in ascending order");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

int main(int argc, char **argv) {
  const std::vector<Sorter> all_sorters = sorters();
  for (const Shape &shape : shapes) {
    for (const Sorter &sorter : all_sorters) {
      const std::string name = sorter.name + "/" + shape.name;
      auto *benchmark = benchmark::RegisterBenchmark(
          name.c_str(), [&sorter, &shape](benchmark::State &state) {
            run(state, sorter, shape);
          });
      for (const std::int64_t size : sizes) {
        benchmark->Arg(size);
      }
      benchmark->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
