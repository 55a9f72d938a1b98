// The token syntax of a value file: tokens are separated by white space; an
// integer is an optional sign and decimal digits, within 32 bits. Every
// value-file reader uses these, and gapfind_stdin ends a name at the same white
// space.
#ifndef GAPFIND_READ_TOKEN_SYNTAX_H
#define GAPFIND_READ_TOKEN_SYNTAX_H

#include <cstdint>
#include <string_view>

namespace gap::detail {

// Space, tab, line feed, vertical tab, form feed and carriage return.
inline bool is_space(unsigned char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

// Whether the byte opening a token is a sign, and whether it is a minus.
inline bool is_sign(char c) { return c == '+' || c == '-'; }
inline bool is_minus(char c) { return c == '-'; }

// '0' to '9': one subtraction and one unsigned compare.
inline bool is_digit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// UTF-8's byte-order mark, which editors on Windows often start a file with
// (Notepad does): skipped at the very start of a value file, and of the name
// gapfind_stdin reads.
inline constexpr std::string_view utf8_byte_order_mark = "\xef\xbb\xbf";

// The largest magnitudes of a 32-bit value, without and with a minus sign.
inline constexpr std::uint64_t largest_positive = 2147483647;
inline constexpr std::uint64_t largest_negative = 2147483648;

// `magnitude`, negated when `minus` is 1; `magnitude` is at most
// largest_positive + minus. Branch-free, since on random values the sign is a
// coin toss: negation is flipping the bits and adding one.
inline std::int32_t signed_value(std::uint64_t magnitude, std::uint64_t minus) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>((magnitude ^ (0 - minus)) + minus));
}

} // namespace gap::detail

#endif
