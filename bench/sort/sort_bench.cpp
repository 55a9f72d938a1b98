// Merge_Sort, with each merge kernel this processor runs, against std::sort
// and std::stable_sort on the same arrays; and each kernel's block sort, the
// foot of the recursion, alone.
//
// Each benchmark sorts a fresh copy of one input per iteration; only the sort
// is timed. After the last iteration the result is checked against the input
// sorted by std::sort (block by block for the block sorts), so a fast but
// wrong sort shows as an error, not a win.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gap/gap.h"
#include "gap/sort/merge_kernel.h"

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

// Each block of block_max values (the last may be short) sorted on its own.
Values blocks_sorted(Values values) {
  for (std::size_t start = 0; start < values.size();
       start += gap::detail::block_max) {
    const std::size_t end =
        std::min(values.size(), start + gap::detail::block_max);
    std::sort(values.begin() + static_cast<std::ptrdiff_t>(start),
              values.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return values;
}

struct Sorter {
  std::string name;
  std::function<void(Values &)> sort;
  Values (*expected)(Values input) = all_sorted;
};

// A kernel's block sort, the foot of Merge_Sort, run on every block of the
// array in turn.
Sorter block_sorter(const gap::detail::Merge_Kernel &kernel) {
  return {std::string("Block:") + kernel.name,
          [kernel](Values &values) {
            for (std::size_t start = 0; start < values.size();
                 start += gap::detail::block_max) {
              kernel.sort_block(
                  values.data() + start,
                  std::min(gap::detail::block_max, values.size() - start));
            }
          },
          blocks_sorted};
}

// Merge_Sort as the programs run it, then with each kernel, then the
// standard library's sorts, then each kernel's block sort alone.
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
  for (const gap::detail::Merge_Kernel &kernel :
       gap::detail::supported_kernels()) {
    all.push_back(block_sorter(kernel));
  }
  return all;
}

void run(benchmark::State &state, const Sorter &sorter, const Shape &shape) {
  const Values input = shape.make(static_cast<std::size_t>(state.range(0)));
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
