// Tokens of 17 to 21 digits, beyond what the fast readers take, signed and
// zero-padded, each with what it stands for, written out from Python's
// integers (int(text)): its value, or none where that is outside 32 bits.
// Among those are tokens that wrap to a small value in 64 bits: 2^64 + 5,
// -(2^64 + 1) and 6 * 2^64 + 3.
#ifndef GAPFIND_TESTS_READ_LONG_TOKENS_H
#define GAPFIND_TESTS_READ_LONG_TOKENS_H

#include <optional>
#include <vector>

#include "gap/base.h"

struct Long_Token {
  const char *text;
  std::optional<gap::Value> value; // none: out of range
};

inline std::vector<Long_Token> long_tokens() {
  constexpr gap::Value lowest = -2147483647 - 1;
  return {
      {"00000000000000042", 42},
      {"-00000002147483648", lowest},
      {"+00000002147483647", 2147483647},
      {"00000002147483648", std::nullopt},
      {"12345678901234567", std::nullopt},
      {"-000000000000000042", -42},
      {"000000002147483647", 2147483647},
      {"-000000002147483649", std::nullopt},
      {"999999999999999999", std::nullopt},
      {"0000000000000000007", 7},
      {"-0000000002147483648", lowest},
      {"9223372036854775813", std::nullopt},
      {"1000000000000000005", std::nullopt},
      {"00000000000000000042", 42},
      {"18446744073709551621", std::nullopt},
      {"-18446744073709551617", std::nullopt},
      {"+00000000002147483647", 2147483647},
      {"000000000000000000001", 1},
      {"-000000000002147483648", lowest},
      {"110680464442257309699", std::nullopt},
      {"000000000002147483648", std::nullopt},
  };
}

#endif
