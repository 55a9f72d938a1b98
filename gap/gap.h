// gapfind: the minimum gap between the values of a value file.
//
// A value file is text: a count N, then N integers, all separated by runs of
// white space. D reads one, sorts its values with Merge_Sort and returns the
// smallest difference between neighbours, or says exactly what is wrong with
// the file.
#ifndef GAPFIND_GAP_H
#define GAPFIND_GAP_H

#include <cstdint>
#include <optional>
#include <string>

#include "gap/base.h"

namespace gap {

// The result of D: a gap when error.fault is Fault::none, else the error.
struct Outcome {
  Gap gap = 0;
  Error error;

  [[nodiscard]] bool ok() const { return error.fault == Fault::none; }
};

// Reads the value file named `file_name` (used unchanged as the path, read as
// text: on Windows a Ctrl-Z ends it), sorts its values and returns their
// minimum gap. The file is closed once the last value has been read, before
// sorting. Never throws.
Outcome D(std::string file_name);

// Sorts values[0, count) ascending, in place, by a top-down merge sort.
// A count below 2 returns at once. Throws std::bad_alloc when its scratch
// storage (count values) cannot be allocated.
void Merge_Sort(Value *values, std::int32_t count);

// Merge_Sort on the caller's scratch: `scratch` holds count values, apart
// from the values, that the sort may overwrite. D hands it the scratch its
// store keeps beside the values in memory; in a temporary file, the same
// sort also tells the file of its calls too large for memory. Never
// throws.
void Merge_Sort(Value *values, std::int32_t count, Value *scratch);

namespace detail {

class Value_Store;

// D, with what the values may take in memory asked of `budget` (bytes;
// std::nullopt: no bound) instead of the system: tests make a run spill
// to a temporary file by it.
Outcome find_gap(const std::string &file_name,
                 std::optional<std::uint64_t> (*budget)() noexcept);

// D's second half, for tests that read a value file from memory: sorts
// `values` (at least 2 of them) with Merge_Sort, its scratch beside the
// values (spilled: with the file told of the largest calls), and returns their
// minimum gap, or Fault::no_temporary_file when the scratch is not to be had.
// Never throws.
Outcome sort_and_find_gap(Value_Store &values);

} // namespace detail
} // namespace gap

#endif
