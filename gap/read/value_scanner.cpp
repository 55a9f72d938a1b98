#include "gap/read/value_scanner.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "gap/read/plain_token.h"
#include "gap/read/token_syntax.h"

namespace gap::detail {
namespace {

// Skips the white space at `p`, adding its line feeds to `line`; the
// block's end mark stops it.
const char *skip_white_space(const char *p, std::int64_t &line) {
  while (is_space(static_cast<unsigned char>(*p))) {
    line += static_cast<std::int64_t>(*p == '\n');
    ++p;
  }
  return p;
}

} // namespace

// Most tokens lie whole within a block and are plain, and read_plain_values
// reads them into locals; a token that is not, or that runs into the next
// block, is read here byte by byte into token_, which outlives the block.
bool Value_Scanner::scan(const char *p, const char *const end) {
  if (count_ != 0 &&
      !values_.make_room(static_cast<std::size_t>(end - p) / 2 + 1)) {
    return fail_no_room();
  }
  const char *token_begin = p;
  while (true) {
    if (!in_token_) {
      if (count_ != 0) {
        const Plain_Stop stop = read_plain_values(p);
        if (stop.last_value_read) {
          return true;
        }
        p = stop.at;
      } else {
        p = skip_white_space(p, line_);
      }
      if (p == end) {
        return false;
      }
      token_begin = p;
      in_token_ = true;
      p = token_.start(p, line_);
    }
    p = token_.read_bytes(p, end);
    if (p == end) {
      token_.keep_prefix(token_begin, end);
      return fail_if_settled();
    }
    if (end_token(token_begin, p)) {
      return true;
    }
  }
}

// Reads white space and plain values from `p` on, after the count, until
// the last value or a token that is not plain (or the block's end mark,
// which is neither).
Value_Scanner::Plain_Stop Value_Scanner::read_plain_values(const char *p) {
  return runs_ == nullptr ? read_plain_tokens<false>(p)
                          : read_plain_tokens<true>(p);
}

// read_plain_values with runs_ (`with_runs`) or token by token. Its loop
// keeps the line and the count in locals, which the calls that grow the
// values would otherwise make it reload from members on every token. Token
// by token is a loop of its own, without the run reader's call: that call
// takes the address of `p` and `line`, which keeps them in memory, and may
// clobber every vector register, so one loop for both reloaded the token
// reader's constants on every token.
template <bool with_runs>
Value_Scanner::Plain_Stop Value_Scanner::read_plain_tokens(const char *p) {
  std::int64_t line = line_;
  const Count count = count_;
  Plain_Stop stop;
  while (true) {
    p = skip_white_space(p, line);
    if (with_runs && read_plain_run(p, line)) {
      if (values_.size() == count) {
        stop.last_value_read = true;
        break;
      }
      continue;
    }
    Value value = 0;
    const char *const plain_end = read_plain_value(p, value);
    if (plain_end == nullptr) {
      break;
    }
    p = plain_end;
    values_.append(value);
    if (values_.size() == count) {
      stop.last_value_read = true;
      break;
    }
  }
  line_ = line;
  stop.at = p;
  return stop;
}

// Reads a run of plain values at `p` with runs_, and moves `p` and `line`
// past it; false, with nothing read, where the first token is not plain.
// The values go through a batch on the stack, as the run reader writes
// whole groups of lanes, which may run past the values' end.
bool Value_Scanner::read_plain_run(const char *&p, std::int64_t &line) {
  std::array<Value, plain_run_batch + plain_run_slack> batch;
  const auto room = static_cast<std::size_t>(count_ - values_.size());
  const Plain_Run run = runs_(p, batch.data(), std::min(room, plain_run_batch));
  if (run.values == 0) {
    return false;
  }
  values_.append(batch.data(), run.values);
  p = run.end;
  line += run.line_feeds;
  return true;
}

// Stores a value read after the count; true once it was the last.
bool Value_Scanner::add_value(Value value) {
  values_.append(value);
  return values_.size() == count_;
}

void Value_Scanner::end_input() {
  if (in_token_ && end_token(nullptr, nullptr)) {
    return;
  }
  if (count_ == 0) {
    error_.fault = Fault::no_count;
  } else if (values_.size() < count_) {
    error_.fault = Fault::too_few_values;
    error_.expected = count_;
    error_.found = values_.size();
  }
}

// The open token ends: its bytes in this block are [begin, end).
bool Value_Scanner::end_token(const char *begin, const char *end) {
  in_token_ = false;
  const Open_Token::Kind token = token_.kind();
  if (count_ == 0) {
    if (token != Open_Token::Kind::integer) {
      return fail_token(token == Open_Token::Kind::not_integer
                            ? Fault::count_not_integer
                            : Fault::count_out_of_range,
                        begin, end);
    }
    if (token_.value() < 2) {
      return fail_token(Fault::count_too_small, begin, end);
    }
    count_ = token_.value();
    return reserve_values();
  }
  if (token != Open_Token::Kind::integer) {
    return fail_token(token == Open_Token::Kind::not_integer
                          ? Fault::value_not_integer
                          : Fault::value_out_of_range,
                      begin, end);
  }
  return add_value(token_.value());
}

// Fails the token that ends with [begin, end) of this block; true.
bool Value_Scanner::fail_token(Fault fault, const char *begin,
                               const char *end) {
  error_.fault = fault;
  token_.quote(begin, end, error_);
  return true;
}

// The open token runs on past this block. Once it is known not to be an
// integer and to be longer than a diagnostic quotes, nothing it still holds
// can change the message, so reading ends here instead of at its end, which
// may never come (/dev/zero). True when the token was failed.
bool Value_Scanner::fail_if_settled() {
  if (!token_.settled()) {
    return false;
  }
  in_token_ = false;
  return fail_token(count_ == 0 ? Fault::count_not_integer
                                : Fault::value_not_integer,
                    nullptr, nullptr);
}

// Every value takes at least two bytes, a digit and the white space after it
// (the last may end the file instead), so a source of b bytes holds at most
// b / 2 + 1 of them: a count beyond that reserves no more. A source of unknown
// size, such as a pipe, reserves what one block can hold, and the values grow
// as they arrive. Memory or the temporary file then holds the values as far
// as the first block goes. True when they cannot.
bool Value_Scanner::reserve_values() {
  const std::uint64_t likely =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(count_),
                              size_bound_.value_or(block_bytes_) / 2 + 1);
  if (!values_.plan(count_, static_cast<Count>(likely)) ||
      !values_.make_room(block_bytes_ / 2 + 1)) {
    return fail_no_room();
  }
  return false;
}

// Neither memory nor a temporary file holds the values; true.
bool Value_Scanner::fail_no_room() {
  error_.fault = Fault::no_temporary_file;
  error_.os_error = values_.spill_error();
  error_.expected = count_;
  return true;
}

} // namespace gap::detail
