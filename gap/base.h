// The types every part of the gap computation shares: the values and their
// gaps, and what a value file can have wrong with it.
#ifndef GAPFIND_BASE_H
#define GAPFIND_BASE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace gap {

// Every count and value in a value file is a signed 32-bit integer.
using Value = std::int32_t;

// How many values a file holds, read as a Value and handed to Merge_Sort as
// it is.
using Count = std::int32_t;

// A gap between two values can reach INT32_MAX - INT32_MIN = 4294967295,
// which needs every bit of an unsigned 32-bit integer.
using Gap = std::uint32_t;

// Why a value file gave no result. Each kind has its own diagnostic.
enum class Fault : unsigned char {
  none,
  cannot_open,        // the file could not be opened (os_error says why)
  read_failed,        // reading failed part-way (os_error says why)
  utf16_text,         // the file starts with a UTF-16 byte-order mark
  no_count,           // the file holds no token at all
  count_not_integer,  // the first token is not an integer
  count_out_of_range, // the first token does not fit in 32 bits
  count_too_small,    // the count is below 2: there is no gap to find
  value_not_integer,  // a value token is not an integer
  value_out_of_range, // a value token does not fit in 32 bits
  too_few_values,     // the file ends before the count's worth of values
  out_of_memory,      // the values or the sort's scratch could not be stored
  no_temporary_file,  // neither memory nor a temporary file could hold them
                      // (os_error says why the file could not be had)
};

// Tokens are quoted in diagnostics up to this many bytes, so a hostile file
// cannot flood the terminal with one huge token.
inline constexpr std::size_t max_quoted_bytes = 40;

// The os_error of Fault::no_temporary_file where the temporary folder is
// held in memory (tmpfs, ramfs), where a spill would take the very memory
// it was to spare, and /var/tmp is no folder on disk either.
inline constexpr int memory_backed_folder = -1;

// Everything needed to say what went wrong and where.
struct Error {
  Fault fault = Fault::none;
  std::int64_t line = 0;        // 1-based line of the token at fault; 0: none
  std::string token;            // its first max_quoted_bytes bytes, raw
  bool token_truncated = false; // the token is longer than `token`
  int os_error = 0;             // errno, for cannot_open, read_failed and
                                // no_temporary_file
  std::int64_t expected = 0;    // too_few_values / out_of_memory /
                                // no_temporary_file: the count,
                                // 0 when memory ran out before it was read
  std::int64_t found = 0;       // too_few_values: the values present
};

// The result of D: a gap when error.fault is Fault::none, else the error.
struct Outcome {
  Gap gap = 0;
  Error error;

  [[nodiscard]] bool ok() const { return error.fault == Fault::none; }
};

} // namespace gap

#endif
