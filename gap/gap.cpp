// D and Merge_Sort: the value file read, its values sorted, their minimum
// gap.
#include "gap/gap.h"

#include <string>
#include <utility>

#include "gap/minimum_gap.h"
#include "gap/platform/memory_budget.h"
#include "gap/read/file_source.h"
#include "gap/read/value_reader.h"
#include "gap/run.h"
#include "gap/sort/kernel.h"
#include "gap/store/spilled_sort.h"
#include "gap/store/value_store.h"

namespace gap {

// D's interface gives it its own copy of the name, which a caller may move in.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
Outcome D(std::string file_name) {
  return detail::find_gap(file_name, detail::memory_budget);
}

// The fastest kernel this processor runs.
void Merge_Sort(Value *values, std::int32_t count) {
  detail::merge_sort_with(values, count, detail::supported_kernels().back());
}

namespace detail {
namespace {

Outcome no_temporary_file(int os_error, Count count) {
  Outcome outcome;
  outcome.error.fault = Fault::no_temporary_file;
  outcome.error.os_error = os_error;
  outcome.error.expected = count;
  return outcome;
}

} // namespace

// The store, made from the budget, is filled by the reader and then holds
// the sort's arrays, in memory or in the temporary file.
Outcome find_gap(const std::string &file_name, Budget_Function budget) {
  Outcome outcome;
  File_Source file(file_name);
  if (file.open_error() != 0) {
    outcome.error.fault = Fault::cannot_open;
    outcome.error.os_error = file.open_error();
    return outcome;
  }
  Value_Store values(budget);
  Error error = read_values(file, values);
  file.close();
  if (error.fault != Fault::none) {
    outcome.error = std::move(error);
    return outcome;
  }
  return sort_and_find_gap(values);
}

Outcome sort_and_find_gap(Value_Store &values) {
  if (!values.finish()) {
    return no_temporary_file(values.spill_error(), values.size());
  }
  const Merge_Kernel &kernel = supported_kernels().back();
  Outcome outcome;
  if (values.spilled()) {
    const int error = sort_spilled(values, kernel, outcome.gap);
    return error == 0 ? outcome : no_temporary_file(error, values.size());
  }
  merge_sort_with(values.data(), values.size(), values.scratch(), kernel);
  outcome.gap =
      minimum_gap(values.data(), static_cast<std::size_t>(values.size()));
  return outcome;
}

} // namespace detail
} // namespace gap
