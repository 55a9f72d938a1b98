// D: the value file read, its values sorted, their minimum gap.
#include "gap/gap.h"

#include <string>
#include <utility>

#include "gap/minimum_gap.h"
#include "gap/read/file_source.h"
#include "gap/read/value_reader.h"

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

} // namespace gap
