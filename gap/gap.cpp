// D and Merge_Sort: the value file read, its values sorted, their minimum
// gap.
#include "gap/gap.h"

#include <string>
#include <utility>

#include "gap/minimum_gap.h"
#include "gap/platform/memory_budget.h"
#include "gap/read/file_source.h"
#include "gap/read/value_reader.h"
#include "gap/sort/kernel.h"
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

void Merge_Sort(Value *values, std::int32_t count, Value *scratch) {
  detail::merge_sort_with(values, count, scratch,
                          detail::supported_kernels().back());
}

namespace detail {

Outcome find_gap(const std::string &file_name, Budget_Function budget) {
  Outcome outcome;
  File_Source file(file_name);
  if (file.open_error() != 0) {
    outcome.error.fault = Fault::cannot_open;
    outcome.error.os_error = file.open_error();
    return outcome;
  }
  Read_Result read =
      read_values(file, default_block_bytes, fastest_run_reader(), budget);
  file.close();
  if (read.error.fault != Fault::none) {
    outcome.error = std::move(read.error);
    return outcome;
  }
  return sort_and_find_gap(read.values);
}

Outcome sort_and_find_gap(Value_Store &values) {
  Outcome outcome;
  Value *const scratch = values.scratch();
  if (scratch == nullptr) {
    outcome.error.fault = Fault::no_temporary_file;
    outcome.error.os_error = values.spill_error();
    outcome.error.expected = values.size();
    return outcome;
  }
  if (values.spilled()) {
    merge_sort_with(values.data(), values.size(), scratch,
                    supported_kernels().back(), values);
  } else {
    Merge_Sort(values.data(), values.size(), scratch);
  }
  outcome.gap =
      minimum_gap(values.data(), static_cast<std::size_t>(values.size()));
  return outcome;
}

} // namespace detail
} // namespace gap
