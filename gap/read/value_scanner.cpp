#include "gap/read/value_scanner.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "gap/platform/huge_pages.h"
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
  if (count_ != 0) {
    make_room(static_cast<std::size_t>(end - p) / 2 + 1);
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
  const auto count = static_cast<std::size_t>(count_);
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
    values_.push_back(value);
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
  const std::size_t room = static_cast<std::size_t>(count_) - values_.size();
  const Plain_Run run = runs_(p, batch.data(), std::min(room, plain_run_batch));
  if (run.values == 0) {
    return false;
  }
  values_.insert(values_.end(), batch.begin(),
                 batch.begin() + static_cast<std::ptrdiff_t>(run.values));
  p = run.end;
  line += run.line_feeds;
  return true;
}

// Stores a value read after the count; true once it was the last.
bool Value_Scanner::add_value(Value value) {
  values_.push_back(value);
  return std::cmp_equal(values_.size(), count_);
}

void Value_Scanner::end_input() {
  if (in_token_ && end_token(nullptr, nullptr)) {
    return;
  }
  if (count_ == 0) {
    error_.fault = Fault::no_count;
  } else if (std::cmp_less(values_.size(), count_)) {
    error_.fault = Fault::too_few_values;
    error_.expected = count_;
    error_.found = static_cast<std::int64_t>(values_.size());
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
    reserve_values();
    return false;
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
// as they arrive. A reservation that cannot be had is no fault yet: a file of
// mostly white space holds far fewer values than its size allows, so they
// grow as they arrive too, and memory is short only if they do not fit.
void Value_Scanner::reserve_values() {
  auto wanted = static_cast<std::uint64_t>(count_);
  wanted = std::min(wanted, size_bound_.value_or(block_bytes_) / 2 + 1);
  try {
    values_.reserve(static_cast<std::size_t>(wanted));
    values_backing_ =
        Page_Backing(values_.data(), values_.capacity() * sizeof(Value));
  } catch (const std::bad_alloc &) {
    // values_ stays empty; add_value grows it.
  }
  make_room(block_bytes_ / 2 + 1);
}

// Before a block's values arrive: room for as many as it can hold (no more
// than the count), backed with memory, so that the values' pages are had a
// huge page at a time instead of faulted in one by one as they are written,
// and only as far as the file fills them. The values grow here, by doubling,
// rather than one value at a time inside the reading loops, so that each
// larger array is advised before the values are copied into it: a pipe's
// values start in an array too small for huge pages. Growth that cannot be
// had here is left to the reading loops, which fail only where a value does
// not fit.
void Value_Scanner::make_room(std::size_t more) {
  more = std::min(more, static_cast<std::size_t>(count_) - values_.size());
  const std::size_t needed = values_.size() + more;
  if (needed > values_.capacity()) {
    try {
      std::vector<Value> grown;
      grown.reserve(std::min(std::max(needed, 2 * values_.capacity()),
                             static_cast<std::size_t>(count_)));
      Page_Backing backing(grown.data(), grown.capacity() * sizeof(Value));
      backing.back_to(grown.data() + values_.size());
      grown.insert(grown.end(), values_.begin(), values_.end());
      values_.swap(grown);
      values_backing_ = backing;
    } catch (const std::bad_alloc &) {
      return;
    }
  }
  values_backing_.back_to(values_.data() + needed);
}

} // namespace gap::detail
