// A token read byte by byte, which may start in one block and end in a later
// one: what is needed at its end to classify it and to quote it.
#ifndef GAPFIND_READ_OPEN_TOKEN_H
#define GAPFIND_READ_OPEN_TOKEN_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "gap/base.h"
#include "gap/read/token_syntax.h"

namespace gap::detail {

class Open_Token {
public:
  enum class Kind : unsigned char { integer, not_integer, out_of_range };

  // Opens the token whose first byte is at `p`, on line `line`, taking its
  // sign if it has one; returns where its digits start.
  const char *start(const char *p, std::int64_t line) {
    negative_ = is_minus(*p);
    has_digit_ = false;
    malformed_ = false;
    magnitude_ = 0;
    line_ = line;
    earlier_bytes_ = 0;
    prefix_.clear();
    return p + static_cast<int>(is_sign(*p));
  }

  // Reads the token's bytes from `p` on; returns the white space that ends
  // it, or `end` when it may go on in the next block.
  const char *read_bytes(const char *p, const char *const end) {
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

  // The token continues in the next block: keeps what a diagnostic could
  // quote of its bytes [begin, end) in this one.
  void keep_prefix(const char *begin, const char *end) {
    const auto bytes = static_cast<std::size_t>(end - begin);
    earlier_bytes_ += bytes;
    prefix_.append(begin, std::min(bytes, max_quoted_bytes - prefix_.size()));
  }

  [[nodiscard]] Kind kind() const {
    if (malformed_ || !has_digit_) {
      return Kind::not_integer;
    }
    const std::uint64_t limit = negative_ ? largest_negative : largest_positive;
    return magnitude_ > limit ? Kind::out_of_range : Kind::integer;
  }

  // Only for a token of kind integer, whose magnitude fits its sign.
  [[nodiscard]] Value value() const {
    const auto magnitude = static_cast<std::int64_t>(magnitude_);
    return static_cast<Value>(negative_ ? -magnitude : magnitude);
  }

  // Whether the unfinished token is known not to be an integer and is longer
  // than a diagnostic quotes: no later byte can change the message. Never true
  // for a token of digits alone, since leading zeros make any length valid.
  [[nodiscard]] bool settled() const {
    return malformed_ && earlier_bytes_ > max_quoted_bytes;
  }

  // Sets `error`'s line and quoted text from the token's bytes in earlier
  // blocks and [begin, end) in this one.
  void quote(const char *begin, const char *end, Error &error) const {
    const auto bytes = static_cast<std::size_t>(end - begin);
    error.line = line_;
    error.token = prefix_;
    if (bytes != 0) {
      error.token.append(begin,
                         std::min(bytes, max_quoted_bytes - prefix_.size()));
    }
    error.token_truncated = earlier_bytes_ + bytes > max_quoted_bytes;
  }

private:
  // Any magnitude above this is out of range for either sign; saturating here
  // keeps magnitude * 10 + 9 within 64 bits for any number of digits.
  static constexpr std::uint64_t magnitude_cap = std::uint64_t{1} << 32;

  bool negative_ = false;
  bool has_digit_ = false;
  bool malformed_ = false;
  std::uint64_t magnitude_ = 0;
  std::int64_t line_ = 0;
  std::size_t earlier_bytes_ = 0; // its length in earlier blocks
  std::string prefix_;            // its first bytes in earlier blocks
};

} // namespace gap::detail

#endif
