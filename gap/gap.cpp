// D and Merge_Sort: the value file read, its values sorted, their minimum
// gap.
#include "gap/gap.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "gap/minimum_gap.h"
#include "gap/read/file_source.h"
#include "gap/read/value_reader.h"
#include "gap/sort/kernel.h"

namespace gap {

// D's interface gives it its own copy of the name, which a caller may move in.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
Outcome D(std::string file_name) {
  Outcome outcome;
  detail::File_Source file(file_name);
  if (file.open_error() != 0) {
    outcome.error.fault = Fault::cannot_open;
    outcome.error.os_error = file.open_error();
    return outcome;
  }
  detail::Read_Result read = detail::read_values(file);
  file.close();
  if (read.error.fault != Fault::none) {
    outcome.error = std::move(read.error);
    return outcome;
  }
  return detail::sort_and_find_gap(read.values);
}

// The fastest kernel this processor runs.
void Merge_Sort(Value *values, std::int32_t count) {
  detail::merge_sort_with(values, count, detail::supported_kernels().back());
}

namespace detail {

Outcome sort_and_find_gap(std::vector<Value> &values) {
  Outcome outcome;
  try {
    Merge_Sort(values.data(), static_cast<std::int32_t>(values.size()));
  } catch (const std::bad_alloc &) {
    outcome.error.fault = Fault::out_of_memory;
    outcome.error.expected = static_cast<std::int64_t>(values.size());
    return outcome;
  }
  outcome.gap = minimum_gap(values.data(), values.size());
  return outcome;
}

} // namespace detail
} // namespace gap
