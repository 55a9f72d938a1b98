// Reading a value file's count and values from any source of bytes.
#ifndef GAPFIND_READ_VALUE_READER_H
#define GAPFIND_READ_VALUE_READER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "gap/base.h"
#include "gap/read/plain_run.h"

namespace gap::detail {

// Bytes that arrive block by block: a file, or memory in tests and fuzzing.
class Byte_Source {
public:
  struct Block {
    std::size_t bytes = 0; // 0 with os_error 0: the end of the input
    int os_error = 0;      // errno of a failed read
  };

  Byte_Source() = default;
  Byte_Source(const Byte_Source &) = delete;
  Byte_Source &operator=(const Byte_Source &) = delete;

  // Reads up to `capacity` bytes into `into`: as many as are there, which
  // may be fewer, waiting only while there are none.
  virtual Block read(char *into, std::size_t capacity) = 0;

  // At least as many bytes as are left to read, when that is known. It bounds
  // how many values the file can hold, so a huge count over a small file
  // reserves no more than the file can fill.
  [[nodiscard]] virtual std::optional<std::uint64_t> size_bound() const = 0;

protected:
  ~Byte_Source() = default;
  Byte_Source(Byte_Source &&) = default;
  Byte_Source &operator=(Byte_Source &&) = default;
};

// The bytes of a string, served in blocks of whatever size the reader asks.
class Memory_Source final : public Byte_Source {
public:
  explicit Memory_Source(std::string_view bytes) : rest_(bytes) {}

  Block read(char *into, std::size_t capacity) override;
  [[nodiscard]] std::optional<std::uint64_t> size_bound() const override {
    return rest_.size();
  }

private:
  std::string_view rest_;
};

// Blocks of 256 KiB: large enough that the cost of each read call vanishes
// against parsing the block, small enough to stay in the cache while parsed.
inline constexpr std::size_t default_block_bytes = std::size_t{1} << 18;

struct Read_Result {
  std::vector<Value> values; // in file order; exactly the count of them
  Error error;               // Fault::none when `values` is complete
};

// Reads a count of at least 2, then that many values, from `source` in
// blocks of `block_bytes` (at least 1), taking each read as it comes, short
// or not. A UTF-8 byte-order mark at the very start is skipped; a UTF-16 one
// is refused. Stops reading at the white space or end of input that ends the
// last value's token, or once a token is known to be at fault. Never throws.
// `runs` reads runs of plain tokens (nullptr: token by token); tests and
// benchmarks pass each reader the processor runs.
Read_Result read_values(Byte_Source &source,
                        std::size_t block_bytes = default_block_bytes,
                        Plain_Run_Function runs = fastest_run_reader());

} // namespace gap::detail

#endif
