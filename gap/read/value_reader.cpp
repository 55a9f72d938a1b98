#include "gap/read/value_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "gap/platform/huge_pages.h"
#include "gap/read/plain_token.h"

namespace gap::detail {
namespace {

// Any magnitude above this is out of range for every sign; saturating at it
// keeps magnitude * 10 + 9 far inside 64 bits however many digits follow.
constexpr std::uint64_t magnitude_cap = std::uint64_t{1} << 32;

enum class Token_Kind : unsigned char { integer, not_integer, out_of_range };

// The byte read_values puts just past each block's last byte: neither a
// digit nor white space, it stops every scan of digits or white space at the
// block's end without a bounds check of its own.
constexpr char block_end_mark = '\0';

// Skips the white space at `p`, adding its line feeds to `line`; the
// block's end mark stops it.
const char *skip_white_space(const char *p, std::int64_t &line) {
  while (is_space(static_cast<unsigned char>(*p))) {
    line += static_cast<std::int64_t>(*p == '\n');
    ++p;
  }
  return p;
}

// Parses a value file token by token as its blocks arrive. A token may start
// in one block and end in a later one, so its parse lives in members.
class Value_Reader {
public:
  explicit Value_Reader(std::optional<std::uint64_t> size_bound)
      : size_bound_(size_bound) {}

  // Scans one block, [p, end), with block_end_mark at *end and
  // plain_token_margin readable bytes on either side. Returns true
  // once reading is over: every value has been read or an error found.
  // Throws std::bad_alloc if the values cannot grow.
  bool scan(const char *p, const char *end);

  // Ends the input: completes an open token and checks that nothing is
  // missing. Throws std::bad_alloc like scan.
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

  Read_Result take() && {
    if (error_.fault != Fault::none) {
      values_ = {};
    }
    return {std::move(values_), std::move(error_)};
  }

private:
  struct Plain_Stop {
    const char *at = nullptr; // the first byte not read
    bool last_value_read = false;
  };

  Plain_Stop read_plain_values(const char *p);
  bool add_value(Value value);
  const char *start_token(const char *p);
  const char *read_token_bytes(const char *p, const char *end);
  void keep_prefix(const char *begin, const char *end);
  bool end_token(const char *begin, const char *end);
  [[nodiscard]] Token_Kind kind() const;
  [[nodiscard]] Value value() const;
  bool fail_token(Fault fault, const char *begin, const char *end);
  bool fail_if_settled();
  void reserve_values();

  std::optional<std::uint64_t> size_bound_;
  std::int64_t count_ = 0; // 0 until the count has been read
  std::vector<Value> values_;
  Error error_;
  std::int64_t line_ = 1;

  // The open token, if any.
  bool in_token_ = false;
  bool negative_ = false;
  bool has_digit_ = false;
  bool malformed_ = false;
  std::uint64_t magnitude_ = 0;
  std::int64_t token_line_ = 0;
  std::size_t earlier_bytes_ = 0; // its length in earlier blocks
  std::string prefix_;            // its first bytes in earlier blocks
};

// Most tokens lie whole within a block and are plain, and read_plain_values
// reads them into locals; a token that is not, or that runs into the next
// block, is read here byte by byte with its state in members.
bool Value_Reader::scan(const char *p, const char *const end) {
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
      p = start_token(p);
    }
    p = read_token_bytes(p, end);
    if (p == end) {
      keep_prefix(token_begin, end);
      return fail_if_settled();
    }
    if (end_token(token_begin, p)) {
      return true;
    }
  }
}

// Reads white space and plain values from `p` on, after the count, until
// the last value or a token that is not plain (or the block's end mark,
// which is neither). Its loop keeps the line and the count in locals, which
// the calls that grow the values would otherwise make it reload from
// members on every token.
Value_Reader::Plain_Stop Value_Reader::read_plain_values(const char *p) {
  std::int64_t line = line_;
  const auto count = static_cast<std::size_t>(count_);
  Plain_Stop stop;
  while (true) {
    p = skip_white_space(p, line);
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

// Stores a value read after the count; true once it was the last.
bool Value_Reader::add_value(Value value) {
  values_.push_back(value);
  return std::cmp_equal(values_.size(), count_);
}

void Value_Reader::end_input() {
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

// Opens the token whose first byte is at `p`, taking its sign if it has one;
// returns where its digits start.
const char *Value_Reader::start_token(const char *p) {
  in_token_ = true;
  negative_ = *p == '-';
  has_digit_ = false;
  malformed_ = false;
  magnitude_ = 0;
  token_line_ = line_;
  earlier_bytes_ = 0;
  prefix_.clear();
  return p + static_cast<int>(*p == '+' || *p == '-');
}

// Reads the open token's bytes from `p` on; returns the white space that ends
// it, or `end` when it may go on in the next block.
const char *Value_Reader::read_token_bytes(const char *p,
                                           const char *const end) {
  for (; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    const unsigned digit = c - unsigned{'0'};
    if (digit < 10) {
      magnitude_ = std::min(magnitude_ * 10 + digit, magnitude_cap);
      has_digit_ = true;
    } else if (is_space(c)) {
      break;
    } else {
      malformed_ = true;
    }
  }
  return p;
}

// The token continues in the next block: keep what a diagnostic could quote.
void Value_Reader::keep_prefix(const char *begin, const char *end) {
  const auto bytes = static_cast<std::size_t>(end - begin);
  earlier_bytes_ += bytes;
  prefix_.append(begin, std::min(bytes, max_quoted_bytes - prefix_.size()));
}

// The open token ends: its bytes in this block are [begin, end).
bool Value_Reader::end_token(const char *begin, const char *end) {
  in_token_ = false;
  const Token_Kind token = kind();
  if (count_ == 0) {
    if (token != Token_Kind::integer) {
      return fail_token(token == Token_Kind::not_integer
                            ? Fault::count_not_integer
                            : Fault::count_out_of_range,
                        begin, end);
    }
    if (value() < 2) {
      return fail_token(Fault::count_too_small, begin, end);
    }
    count_ = value();
    reserve_values();
    return false;
  }
  if (token != Token_Kind::integer) {
    return fail_token(token == Token_Kind::not_integer
                          ? Fault::value_not_integer
                          : Fault::value_out_of_range,
                      begin, end);
  }
  return add_value(value());
}

Token_Kind Value_Reader::kind() const {
  if (malformed_ || !has_digit_) {
    return Token_Kind::not_integer;
  }
  const std::uint64_t limit = negative_ ? largest_negative : largest_positive;
  return magnitude_ > limit ? Token_Kind::out_of_range : Token_Kind::integer;
}

// Only for a token of kind integer, whose magnitude fits its sign.
Value Value_Reader::value() const {
  const auto magnitude = static_cast<std::int64_t>(magnitude_);
  return static_cast<Value>(negative_ ? -magnitude : magnitude);
}

bool Value_Reader::fail_token(Fault fault, const char *begin, const char *end) {
  const auto bytes = static_cast<std::size_t>(end - begin);
  error_.fault = fault;
  error_.line = token_line_;
  error_.token = prefix_;
  if (bytes != 0) {
    error_.token.append(begin,
                        std::min(bytes, max_quoted_bytes - prefix_.size()));
  }
  error_.token_truncated = earlier_bytes_ + bytes > max_quoted_bytes;
  return true;
}

// The open token runs on past this block. Once it is known not to be an
// integer and to be longer than a diagnostic quotes, nothing it still holds
// can change the message, so reading ends here instead of at its end, which
// may never come (/dev/zero). A token of digits alone is read to its end:
// leading zeros make any length valid. True when the token was failed.
bool Value_Reader::fail_if_settled() {
  if (!malformed_ || earlier_bytes_ <= max_quoted_bytes) {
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
// grow as they arrive too, and memory is short only if they do not fit. The
// values are filled as the file is read, so huge pages spare most of the page
// faults.
void Value_Reader::reserve_values() {
  auto wanted = static_cast<std::uint64_t>(count_);
  wanted = std::min(wanted, size_bound_.value_or(default_block_bytes) / 2 + 1);
  try {
    values_.reserve(static_cast<std::size_t>(wanted));
    advise_huge_pages(values_.data(), values_.capacity() * sizeof(Value));
  } catch (const std::bad_alloc &) {
    // values_ stays empty; add_value grows it.
  }
}

// A byte-order mark takes up to this many bytes at the start of the input.
constexpr std::size_t byte_order_mark_bytes = 3;

enum class Encoding : unsigned char { utf8, utf8_with_mark, utf16 };

// What the input's first bytes say of its encoding. Editors on Windows often
// start UTF-8 with a byte-order mark, and UTF-16 always with one.
Encoding encoding_of(std::string_view start) {
  if (start.starts_with("\xef\xbb\xbf")) {
    return Encoding::utf8_with_mark;
  }
  if (start.starts_with("\xff\xfe") || start.starts_with("\xfe\xff")) {
    return Encoding::utf16;
  }
  return Encoding::utf8;
}

// Reads the input's first bytes into block[0, capacity), capacity being at
// least byte_order_mark_bytes: as many reads as it takes to hold a whole
// byte-order mark, unless the input ends or fails first.
Byte_Source::Block read_first_block(Byte_Source &source, char *block,
                                    std::size_t capacity) {
  Byte_Source::Block first;
  while (first.bytes < byte_order_mark_bytes) {
    const Byte_Source::Block got =
        source.read(block + first.bytes, capacity - first.bytes);
    if (got.os_error != 0) {
      return got;
    }
    if (got.bytes == 0) {
      break;
    }
    first.bytes += got.bytes;
  }
  return first;
}

// Feeds `reader` the input block by block until it has read enough or the
// input ends or fails. `block` has room for max(block_bytes,
// byte_order_mark_bytes) bytes and the end mark. Throws std::bad_alloc as
// Value_Reader::scan does.
void read_blocks(Byte_Source &source, Value_Reader &reader, char *block,
                 std::size_t block_bytes) {
  Byte_Source::Block got = read_first_block(
      source, block, std::max(block_bytes, byte_order_mark_bytes));
  std::size_t skip = 0;
  switch (encoding_of(std::string_view(block, got.bytes))) {
  case Encoding::utf16:
    reader.fail_utf16();
    return;
  case Encoding::utf8_with_mark:
    skip = byte_order_mark_bytes;
    break;
  case Encoding::utf8:
    break;
  }
  for (;; skip = 0) {
    if (got.os_error != 0) {
      reader.fail_read(got.os_error);
      return;
    }
    if (got.bytes == 0) {
      reader.end_input();
      return;
    }
    block[got.bytes] = block_end_mark;
    if (reader.scan(block + skip, block + got.bytes)) {
      return;
    }
    got = source.read(block, block_bytes);
  }
}

} // namespace

Byte_Source::Block Memory_Source::read(char *into, std::size_t capacity) {
  const std::size_t bytes = std::min(capacity, rest_.size());
  std::memcpy(into, rest_.data(), bytes);
  rest_.remove_prefix(bytes);
  return {bytes, 0};
}

Read_Result read_values(Byte_Source &source, std::size_t block_bytes) {
  Value_Reader reader(source.size_bound());
  try {
    // Zeroed, so that the margins on either side of the block, which the
    // plain reader loads but never uses, hold no unset bytes. Not thrown:
    // the C++ runtime sets aside memory to throw in at start, and where
    // memory is so short that even that failed, a throw would end the
    // program.
    const std::unique_ptr<char[]> buffer(
        new (std::nothrow) char[plain_token_margin +
                                std::max(block_bytes, byte_order_mark_bytes) +
                                plain_token_margin]());
    if (buffer == nullptr) {
      reader.fail_out_of_memory();
      return std::move(reader).take();
    }
    read_blocks(source, reader, buffer.get() + plain_token_margin, block_bytes);
  } catch (const std::bad_alloc &) {
    reader.fail_out_of_memory();
  }
  return std::move(reader).take();
}

} // namespace gap::detail
