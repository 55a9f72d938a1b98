// The parse of a value file's count and values, block by block as they
// arrive: the count, then each value, and the faults of each.
#ifndef GAPFIND_READ_VALUE_SCANNER_H
#define GAPFIND_READ_VALUE_SCANNER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "gap/base.h"
#include "gap/read/open_token.h"
#include "gap/read/plain_run.h"
#include "gap/store/value_store.h"

namespace gap::detail {

// Parses a value file token by token as its blocks arrive. A token may start
// in one block and end in a later one, so its parse lives in an Open_Token.
class Value_Scanner {
public:
  // `size_bound`: at least as many bytes as the input holds, when known.
  // `block_bytes`: the most bytes a block holds. `runs`: the run reader for
  // runs of plain tokens, or nullptr to read them token by token.
  // `values`: the store the values are appended to, empty.
  Value_Scanner(std::optional<std::uint64_t> size_bound,
                std::size_t block_bytes, Plain_Run_Function runs,
                Value_Store &values)
      : size_bound_(size_bound), block_bytes_(block_bytes), runs_(runs),
        values_(values) {}

  // Scans one block, [p, end), laid out as Block_Buffer lays it out
  // (source.h), with block_end_mark at *end. Returns true once reading is over:
  // every value has been read or an error found, such as values that neither
  // memory nor a temporary file can hold.
  bool scan(const char *p, const char *end);

  // Ends the input: completes an open token and checks that nothing is
  // missing.
  void end_input();

  void fail_read(int os_error) {
    error_.fault = Fault::read_failed;
    error_.os_error = os_error;
  }

  void fail_utf16() { error_.fault = Fault::utf16_text; }

  void fail_out_of_memory() {
    error_.fault = Fault::out_of_memory;
    error_.expected = count_;
  }

  // What went wrong, or Fault::none once the store holds every value.
  Error take() && { return std::move(error_); }

private:
  struct Plain_Stop {
    const char *at = nullptr; // the first byte not read
    bool last_value_read = false;
  };

  Plain_Stop read_plain_values(const char *p);
  template <bool with_runs> Plain_Stop read_plain_tokens(const char *p);
  bool read_plain_run(const char *&p, std::int64_t &line);
  bool add_value(Value value);
  bool end_token(const char *begin, const char *end);
  bool fail_token(Fault fault, const char *begin, const char *end);
  bool fail_if_settled();
  bool reserve_values();
  bool fail_no_room();

  std::optional<std::uint64_t> size_bound_;
  std::size_t block_bytes_;
  Plain_Run_Function runs_;
  Count count_ = 0; // 0 until the count has been read
  Value_Store &values_;
  Error error_;
  std::int64_t line_ = 1;
  bool in_token_ = false; // whether `token_` is open
  Open_Token token_;
};

} // namespace gap::detail

#endif
