// read_values on value files held in memory: the cost of parsing alone,
// without the disk, the sort or the gap. Each shape is read as the programs
// read it (read_values/SHAPE), then token by token (.../tokens) and with
// each run reader the processor runs (.../avx2), so that each
// path is measured on its own.
//
// Each shape writes its values one per line, as the programs are measured
// on. After the last iteration the values read are checked against the ones
// written, so a fast but wrong reader shows as an error, not a win.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gap/gap.h"
#include "gap/platform/memory_budget.h"
#include "gap/read/plain_run.h"
#include "gap/read/value_reader.h"
#include "tests/read/memory_source.h"

namespace {

using gap::Value;
using Values = std::vector<Value>;

// Every shape is made from this seed, so runs and machines compare alike.
constexpr std::uint32_t seed = 20261221;

// A million values: about 11 MB of text for the full range, well past the
// caches, as a real file is.
constexpr std::int64_t count = 1'000'000;

struct Shape {
  const char *name;
  Value lowest;
  Value highest;
  std::size_t width = 0; // zero-padded to this many bytes, sign included
};

constexpr Value lowest_value = std::numeric_limits<Value>::min();
constexpr Value highest_value = std::numeric_limits<Value>::max();

// The full range (11 bytes a line), values within a million either side of
// zero (7 bytes), and small repeated values (4 bytes): token lengths that
// a scanner of fixed-width chunks meets differently. Then the full range
// zero-padded as fixed-width exports write it (printf's %015d and %016d):
// 15 bytes fit one conversion lane, 16 do not. And 100 leading zeros, a
// token many chunks long.
constexpr Shape shapes[] = {
    {"random", lowest_value, highest_value},
    {"dense", -1'000'000, 1'000'000},
    {"dups", 0, 1000},
    {"padded15", lowest_value, highest_value, 15},
    {"padded16", lowest_value, highest_value, 16},
    {"zeros100", lowest_value, highest_value, 111},
};

Values make_values(const Shape &shape) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<Value> pick(shape.lowest, shape.highest);
  Values values(static_cast<std::size_t>(count));
  for (Value &value : values) {
    value = pick(random);
  }
  return values;
}

// The value as printf's %0*d writes it: a minus, then zeros up to `width`
// bytes in all, then the digits.
std::string padded(Value value, std::size_t width) {
  const std::string digits =
      std::to_string(value < 0 ? -std::int64_t{value} : std::int64_t{value});
  const std::size_t sign = value < 0 ? 1U : 0U;
  const std::size_t fill =
      width > digits.size() + sign ? width - digits.size() - sign : 0;
  return std::string(sign, '-') + std::string(fill, '0') + digits;
}

std::string value_file(const Values &values, std::size_t width) {
  std::string text = std::to_string(values.size()) + '\n';
  for (const Value value : values) {
    text += padded(value, width);
    text += '\n';
  }
  return text;
}

void run(benchmark::State &state, const Shape &shape,
         gap::detail::Plain_Run_Function runs) {
  const Values values = make_values(shape);
  const std::string text = value_file(values, shape.width);
  gap::detail::Value_Store read(gap::detail::memory_budget);
  gap::Error error;
  for (auto _ : state) {
    gap::detail::Memory_Source source(text);
    read = gap::detail::Value_Store(gap::detail::memory_budget);
    error = gap::detail::read_values(source, read,
                                     gap::detail::default_block_bytes, runs);
    benchmark::DoNotOptimize(read.data());
  }
  if (error.fault != gap::Fault::none || read.spilled() ||
      !std::ranges::equal(read, values)) {
    state.SkipWithError("the values read are not the values written");
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(text.size()));
}

} // namespace

int main(int argc, char **argv) {
  struct Reader {
    std::string suffix;
    gap::detail::Plain_Run_Function runs;
  };
  std::vector<Reader> readers = {{"", gap::detail::fastest_run_reader()},
                                 {"/tokens", nullptr}};
  for (const gap::detail::Built<gap::detail::Plain_Run_Reader> &built :
       gap::detail::built_run_readers()) {
    if (built.supported) {
      readers.push_back({std::string("/") + built.code.name, built.code.read});
    }
  }
  for (const Shape &shape : shapes) {
    for (const Reader &reader : readers) {
      const std::string name =
          std::string("read_values/") + shape.name + reader.suffix;
      benchmark::RegisterBenchmark(name.c_str(), [&shape, runs = reader.runs](
                                                     benchmark::State &state) {
        run(state, shape, runs);
      })->Unit(benchmark::kMillisecond);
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
