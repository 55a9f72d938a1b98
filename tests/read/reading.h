// What the reader's tests read: the store filled and the error, as D has
// them after reading, under the system's own memory budget.
#ifndef GAPFIND_TESTS_READ_READING_H
#define GAPFIND_TESTS_READ_READING_H

#include <cstddef>
#include <vector>

#include "gap/base.h"
#include "gap/platform/memory_budget.h"
#include "gap/read/value_reader.h"
#include "gap/store/value_store.h"

struct Reading {
  gap::detail::Value_Store values{gap::detail::memory_budget};
  gap::Error error;

  // The values read, in file order; none where reading failed.
  [[nodiscard]] std::vector<gap::Value> read() const {
    if (error.fault != gap::Fault::none) {
      return {};
    }
    return {values.begin(), values.end()};
  }
};

inline Reading read_all(
    gap::detail::Byte_Source &source,
    std::size_t block_bytes = gap::detail::default_block_bytes,
    gap::detail::Plain_Run_Function runs = gap::detail::fastest_run_reader()) {
  Reading reading;
  reading.error =
      gap::detail::read_values(source, reading.values, block_bytes, runs);
  return reading;
}

#endif
