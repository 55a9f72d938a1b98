// The readers of the value reader's fast path, each on its own: the scalar
// one that every target has, and the SSE2 one where the target has it.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/gap.h"
#include "gap/platform/targets.h"
#include "gap/read/plain_token.h"
#include "gap/read/source.h"

namespace {

using gap::Value;

struct Reader {
  const char *name;
  const char *(*read)(const char *p, Value &value);
  std::size_t most_digits;
  std::size_t longest_token; // with its sign and the white space after it

  [[nodiscard]] bool fits(const std::string &token) const {
    const bool sign = token[0] == '+' || token[0] == '-';
    return token.size() - static_cast<std::size_t>(sign) <= most_digits + 1 &&
           token.size() <= longest_token;
  }
};

std::vector<Reader> readers() {
  std::vector<Reader> all = {{"scalar", gap::detail::read_plain_value_scalar,
                              gap::detail::max_plain_digits,
                              gap::detail::max_plain_digits + 2}};
#if GAPFIND_X86_64_VECTORS
  all.push_back({"sse2", gap::detail::read_plain_value_sse2,
                 gap::detail::plain_token_window - 1,
                 gap::detail::plain_token_window});
#endif
  return all;
}

// A token and the byte after it; `plain` says whether a reader must take it
// when it is not too long for the reader, and `value` what it reads as.
struct Token {
  std::string text;
  bool plain;
  Value value = 0;
};

std::vector<Token> tokens() {
  using namespace std::string_literals;
  return {
      {"0 ", true, 0},
      {"7\n", true, 7},
      {"-7\t", true, -7},
      {"+7\r", true, 7},
      {"42\v", true, 42},
      {"42\f", true, 42},
      {"-0 ", true, 0},
      {"12345678 ", true, 12345678},
      {"123456789 ", true, 123456789},
      {"2147483647\n", true, 2147483647},
      {"-2147483648\n", true, -2147483647 - 1},
      {"+0002147483647 ", true, 2147483647},
      {"000000000000042 ", true, 42},
      {"-00000000000042 ", true, -42},
      {"0000000000000042 ", true, 42},
      {"-000000000000000042 ", true, -42},
      {"0000000000000000042 ", true, 42},
      {"2147483648 ", false},
      {"-2147483649 ", false},
      {"99999999999 ", false},
      {"999999999999999 ", false},
      {"12x ", false},
      {"1-2 ", false},
      {"- ", false},
      {"+ ", false},
      {"+-1 ", false},
      {" ", false},
      {"x ", false},
      {"5\0"s, false},
      {"5\x01"s, false},
      {"5/ ", false},
      {"5: ", false},
  };
}

// Lays out a block as read_values does, but with digits in the margins and
// before the token, which a reader must never take as part of it. The block
// ends right after the token's text, at the end mark.
class Block {
public:
  Block(const std::string &before, const std::string &token)
      : buffer_(before.size() + token.size()) {
    const std::string text = before + token;
    char *const start = buffer_.start();
    std::fill_n(start - gap::detail::block_margin_bytes,
                gap::detail::block_margin_bytes, '9');
    std::copy(text.begin(), text.end(), start);
    buffer_.end_at(text.size());
    std::fill_n(start + text.size() + 1, gap::detail::block_tail_bytes, '9');
    token_ = start + before.size();
  }
  [[nodiscard]] const char *token() const { return token_; }

private:
  gap::detail::Block_Buffer buffer_;
  const char *token_;
};

TEST(PlainToken, EachReaderTakesPlainTokensAndRefusesTheRest) {
  for (const Reader &reader : readers()) {
    for (const Token &token : tokens()) {
      for (const std::string before : {"", "9876543210987 ", "-1\n"}) {
        SCOPED_TRACE(std::string(reader.name) + ", '" + before + token.text +
                     "'");
        const Block block(before, token.text);
        Value value = 12345;
        const char *const end = reader.read(block.token(), value);
        if (token.plain && reader.fits(token.text)) {
          ASSERT_EQ(end, block.token() + token.text.size() - 1);
          EXPECT_EQ(value, token.value);
        } else {
          EXPECT_EQ(end, nullptr);
          EXPECT_EQ(value, 12345);
        }
      }
    }
  }
}

} // namespace
