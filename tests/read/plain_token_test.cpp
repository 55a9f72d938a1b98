// The readers of the value reader's fast path, each on its own: the scalar
// one that every target has, and the SSE2 one where the target has it.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/gap.h"
#include "gap/read/plain_token.h"
#include "gap/read/source.h"
#include "gap/simd/targets.h"
#include "tests/read/block_of.h"
#include "tests/read/long_tokens.h"

namespace {

using gap::Value;

// Each reader with the longest plain token it takes, written out rather
// than taken from its constants, so that a changed limit shows: the scalar
// reader's 18 digits keep its magnitude within 64 bits, the SSE2 reader's
// window holds 16 bytes.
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
  std::vector<Reader> all = {
      {"scalar", gap::detail::read_plain_value_scalar, 18, 20}};
#if GAPFIND_X86_64_VECTORS
  all.push_back({"sse2", gap::detail::read_plain_value_sse2, 15, 16});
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

// The long tokens, each with the byte after it: plain where in range.
std::vector<Token> long_plain_tokens() {
  std::vector<Token> all;
  for (const Long_Token &token : long_tokens()) {
    all.push_back({std::string(token.text) + ' ', token.value.has_value(),
                   token.value.value_or(0)});
  }
  return all;
}

TEST(PlainToken, EachReaderTakesPlainTokensAndRefusesTheRest) {
  std::vector<Token> table = tokens();
  const std::vector<Token> long_table = long_plain_tokens();
  table.insert(table.end(), long_table.begin(), long_table.end());
  for (const Reader &reader : readers()) {
    for (const Token &token : table) {
      for (const std::string before : {"", "9876543210987 ", "-1\n"}) {
        SCOPED_TRACE(std::string(reader.name) + ", '" + before + token.text +
                     "'");
        // Digits around the block and before the token, which a reader
        // must never take as part of it; the block ends right after the
        // token's text, at the end mark.
        const gap::detail::Block_Buffer block =
            block_of(before + token.text, '9');
        const char *const start = block.start() + before.size();
        Value value = 12345;
        const char *const end = reader.read(start, value);
        if (token.plain && reader.fits(token.text)) {
          ASSERT_EQ(end, start + token.text.size() - 1);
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
