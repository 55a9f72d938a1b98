// Reading a value file's count and values from any source of bytes.
#ifndef GAPFIND_READ_VALUE_READER_H
#define GAPFIND_READ_VALUE_READER_H

#include <cstddef>

#include "gap/read/plain_run.h"
#include "gap/read/source.h"
#include "gap/read/value_scanner.h"
#include "gap/store/value_store.h"

namespace gap::detail {

// Blocks of 256 KiB: large enough that the cost of each read call vanishes
// against parsing the block, small enough to stay in the cache while parsed.
inline constexpr std::size_t default_block_bytes = std::size_t{1} << 18;

// Reads a count of at least 2, then that many values, from `source` in
// blocks of `block_bytes` (at least 1), taking each read as it comes, short
// or not. A UTF-8 byte-order mark at the very start is skipped; a UTF-16 one
// is refused. Stops reading at the white space or end of input that ends the
// last value's token, or once a token is known to be at fault. Never throws.
// The values are appended to `values`, an empty store; the error says what
// went wrong, Fault::none once it holds every value. `runs` reads runs of
// plain tokens (nullptr: token by token); tests and benchmarks pass each
// reader the processor runs.
Error read_values(Byte_Source &source, Value_Store &values,
                  std::size_t block_bytes = default_block_bytes,
                  Plain_Run_Function runs = fastest_run_reader());

} // namespace gap::detail

#endif
